// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "export/recoveryfile.h"
#include "export/sheetdocument.h"
#include "export/sheetfile.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace kumi;

namespace {

const QString question =
    QStringLiteral("前回、正常に終了しなかったときの組写真があります。復元しますか。");
constexpr int answerRestore = 0;
constexpr int answerDecline = 1;

// A program started as the command line starts the windows, with a recovery keeper in the
// recovery folder of the environment; `answers` answer its first messages.
struct KeptProgram
{
    QTemporaryDir home;
    std::unique_ptr<test::StartedProgram> started;
    // Goes before the program whose composer it follows.
    std::unique_ptr<RecoveryKeeper> keeper;

    explicit KeptProgram(const QList<int>& answers = {})
    {
        test::writeDefaultSettings(home.path());
        started = test::startProgramFrom(home.path(), home.path(), [&](Program& program) {
            static_cast<test::ScriptedDialogs&>(program.dialogs()).answers = answers;
            keeper = std::make_unique<RecoveryKeeper>(program.composer(), recoveryFolder());
            return startWindows(program, {}, keeper.get());
        });
    }
    Program& program() { return *started->program; }
    SheetModel& sheet() { return program().sheet(); }
    QImage rendered() { return SheetRenderer(sheet()).renderBand(0, 1 << 20); }
    int questions() const
    {
        int asked = 0;
        for (const test::RecordedBox& box : started->dialogs->boxes)
            asked += box.text == question &&
                     box.choices == QStringList{QStringLiteral("復元"), QStringLiteral("いいえ")};
        return asked;
    }
    // Waits until the recovery file holds the sheet as it stands now.
    bool waitForRecoveryFile()
    {
        const QByteArray want =
            sheetFileText(sheet(), program().composer().keptLayout(), recoveryFolder());
        QSignalSpy written(keeper.get(), &RecoveryKeeper::written);
        for (int round = 0; round < 20; ++round) {
            if (test::fileBytes(keeper->path()) == want)
                return true;
            written.wait(RecoveryKeeper::interval * 2);
        }
        return false;
    }
};

// Some work on a sheet: three pictures laid with their names, one moved, a title.
void work(KeptProgram& p, const QString& pictures)
{
    QVERIFY(test::chooseOperationItem(p.program(), QStringLiteral("m11(1)")));
    QVERIFY(test::layFiles(
        p.program(), pictures,
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    QCOMPARE(p.sheet().maxid(), 3);
    QVERIFY(p.sheet().moveSlot(2, {5000, 6000}));
    p.sheet().setTitleText(QStringLiteral("途中の組写真"));
    p.sheet().setTitleShown(true);
}

void writePictures(const QString& folder)
{
    test::writePicture(folder, QStringLiteral("a.jpg"), {400, 300});
    test::writePicture(folder, QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
    test::writePicture(folder, QStringLiteral("c.jpg"), {400, 300}, Qt::darkRed);
}

// The program run as a process of its own (this test program started with --working):
// works on a sheet, keeps what it made in `expected` for the test to compare, says "ready"
// once its recovery file holds the sheet, and runs on until it is killed.
int runWorkingProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    const QString expected = QString::fromLocal8Bit(argv[3]);
    KeptProgram p;
    if (!p.started->started)
        return 10;
    work(p, pictures);
    if (p.sheet().maxid() != 3)
        return 11;
    if (!writeSheetFile(expected, p.sheet(), p.program().composer().keptLayout()))
        return 12;
    if (!p.waitForRecoveryFile())
        return 13;
    std::printf("ready %s\n", qPrintable(p.keeper->path()));
    std::fflush(stdout);
    return QApplication::exec();
}

// A working program as a process; ready() once its recovery file holds its sheet.
struct WorkingProgram
{
    QProcess process;
    QString recoveryPath;

    bool start(const QString& pictures, const QString& expected)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--working"), pictures, expected});
        QByteArray out;
        while (!out.contains('\n')) {
            if (!process.waitForReadyRead(300000))
                return false;
            out += process.readAllStandardOutput();
        }
        if (!out.startsWith("ready "))
            return false;
        recoveryPath = QString::fromLocal8Bit(out.mid(6).trimmed());
        return true;
    }
    // SIGKILL: nothing of the program runs after it.
    bool kill()
    {
        process.kill();
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::CrashExit;
    }
};

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
    QTemporaryDir m_state;

private slots:
    void init()
    {
        // Any warning fails, but the offscreen screen's notes on what it cannot do for a
        // menu (raise it, grab the keyboard).
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
        // Each test a recovery folder of its own.
        QVERIFY(m_state.isValid());
        QDir(m_state.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_state.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    }

    // A program killed after some work leaves its sheet; the next start offers it, and
    // "復元" brings back the same sheet, changed and not kept; "いいえ" removes it.
    void killedProgramsSheetIsOffered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("復元") << answerRestore;
        QTest::newRow("いいえ") << answerDecline;
    }
    void killedProgramsSheetIsOffered()
    {
        QFETCH(int, answer);
        QTemporaryDir pictures, keep;
        writePictures(pictures.path());
        const QString expected = keep.filePath(QStringLiteral("expected.kumi"));
        WorkingProgram working;
        QVERIFY(working.start(pictures.path(), expected));
        QCOMPARE(working.recoveryPath, recoveryFolder() + QStringLiteral("/recovery.kumi"));
        QVERIFY(working.kill());
        QVERIFY(QFileInfo(working.recoveryPath).isFile());

        KeptProgram again({answer});
        QCOMPARE(again.questions(), 1);
        QCOMPARE(again.keeper->path(), working.recoveryPath);
        if (answer == answerDecline) {
            QCOMPARE(again.sheet().maxid(), 0);
            QVERIFY(!QFileInfo::exists(working.recoveryPath));
        } else {
            QVERIFY(test::waitForComposer(again.program()));
            test::ProgramFixture reference;
            QVERIFY(openSheet(reference.program(), expected));
            QVERIFY(test::waitForComposer(reference.program()));
            QCOMPARE(again.sheet().maxid(), 3);
            QCOMPARE(again.sheet().slot(2)->place.topLeft(), QPointF(5000, 6000));
            QCOMPARE(again.rendered(),
                     SheetRenderer(reference.program().sheet()).renderBand(0, 1 << 20));
            QVERIFY(again.program().composer().hasUnkeptChanges());
            QVERIFY(again.program().composer().sheetPath().isEmpty());
            // Still held for the next crash, until a normal end removes it.
            QVERIFY(again.waitForRecoveryFile());
        }
        again.keeper->finish();
        QVERIFY(!QFileInfo::exists(working.recoveryPath));
        // A normal end leaves nothing to offer.
        KeptProgram third;
        QCOMPARE(third.questions(), 0);
    }

    // Two programs at once keep two recovery files; neither touches the other's, and the
    // second start offers nothing while the first runs.
    void twoProgramsAtOnce()
    {
        QTemporaryDir pictures, keep;
        writePictures(pictures.path());
        WorkingProgram first;
        QVERIFY(first.start(pictures.path(), keep.filePath(QStringLiteral("first.kumi"))));
        const QByteArray firstSheet = test::fileBytes(first.recoveryPath);
        QVERIFY(!firstSheet.isEmpty());

        KeptProgram second;
        QCOMPARE(second.questions(), 0);
        QVERIFY(second.keeper->path() != first.recoveryPath);
        QVERIFY(QFileInfo(first.recoveryPath).isFile());
        work(second, pictures.path());
        QVERIFY(second.sheet().moveSlot(1, {7000, 300}));
        QVERIFY(second.waitForRecoveryFile());
        QCOMPARE(test::fileBytes(first.recoveryPath), firstSheet);

        // The first killed: a third program offers its sheet, not the second's.
        QVERIFY(first.kill());
        KeptProgram third({answerRestore});
        QVERIFY(test::waitForComposer(third.program()));
        QCOMPARE(third.questions(), 1);
        QCOMPARE(third.keeper->path(), first.recoveryPath);
        QCOMPARE(third.sheet().slot(2)->place.topLeft(), QPointF(5000, 6000));
        QVERIFY(third.sheet().slot(1)->place.topLeft() != QPointF(7000, 300));
        QVERIFY(second.waitForRecoveryFile());
    }

    // A kept sheet has nothing to lose: its recovery file goes.
    void keptSheetLeavesNoRecoveryFile()
    {
        QTemporaryDir pictures;
        writePictures(pictures.path());
        KeptProgram p;
        work(p, pictures.path());
        QVERIFY(p.waitForRecoveryFile());
        QVERIFY(QFileInfo(p.keeper->path()).isFile());
        p.program().composer().markKept(QStringLiteral("/elsewhere/kept.kumi"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(p.keeper->path()), 10000);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--working") == 0)
        return runWorkingProgram(argc, argv);
    QApplication app(argc, argv);
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"

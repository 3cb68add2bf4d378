// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped from a file manager onto the operation window or the sheet window.
#include "app/form1.h"
#include "layout/composer.h"
#include "layout/droppedfiles.h"
#include "scripteddialogs.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/label.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

// A folder of two pictures and a note, and beside them a folder of pictures named in mixed
// case with a note of its own.
struct DropFolder
{
    QTemporaryDir dir;
    QString top;
    QString inner;
    DropFolder()
    {
        top = dir.filePath(QStringLiteral("card"));
        inner = dir.filePath(QStringLiteral("card/more"));
        QDir().mkpath(inner);
        test::writePicture(top, QStringLiteral("x2.png"), {300, 200});
        test::writePicture(top, QStringLiteral("x1.JPG"), {200, 300});
        test::writePicture(inner, QStringLiteral("b2.jpg"), {300, 300});
        test::writePicture(inner, QStringLiteral("B1.jpg"), {400, 300});
        for (const QString& note :
             {top + QStringLiteral("/notes.txt"), inner + QStringLiteral("/readme.txt")}) {
            QFile file(note);
            if (file.open(QIODevice::WriteOnly))
                file.write("not a picture");
        }
    }
    QString path(const QString& name) const { return QDir(top).filePath(name); }
    // Three files, a folder and an address that is no file, as a file manager offers them.
    QList<QUrl> urls() const
    {
        return {QUrl::fromLocalFile(path(QStringLiteral("x2.png"))),
                QUrl::fromLocalFile(path(QStringLiteral("x1.JPG"))),
                QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(inner),
                QUrl(QStringLiteral("https://example.org/photo.jpg"))};
    }
    QStringList laid() const
    {
        return {path(QStringLiteral("x2.png")), path(QStringLiteral("x1.JPG")),
                QDir(inner).filePath(QStringLiteral("B1.jpg")),
                QDir(inner).filePath(QStringLiteral("b2.jpg"))};
    }
};

} // namespace

class TestFileDrop : public QObject
{
    Q_OBJECT
private slots:
    void sortsWhatWasDropped();
    void dropOntoAWindow_data();
    void dropOntoAWindow();
};

void TestFileDrop::sortsWhatWasDropped()
{
    DropFolder f;
    const DroppedFiles dropped = droppedFiles(f.urls());
    QCOMPARE(dropped.pictures, f.laid());
    QCOMPARE(dropped.skipped,
             (QStringList{QDir::toNativeSeparators(f.path(QStringLiteral("notes.txt"))),
                          QStringLiteral("https://example.org/photo.jpg")}));
}

void TestFileDrop::dropOntoAWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("the operation window") << QStringLiteral("Form1");
    QTest::newRow("the sheet window") << QStringLiteral("Form2");
}

// The drop is taken by the window wherever the files are let go, and lays them as
// "一覧表示決定" lays selected files: one step, the rest named as skipped.
void TestFileDrop::dropOntoAWindow()
{
    QFETCH(QString, window);
    DropFolder f;
    test::ProgramFixture p;
    QWidget& target = test::shownWindow(p.program(), window);
    QMimeData data;
    data.setUrls(f.urls());
    const QPointF at(target.width() / 2, target.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_VERIFY(p.program().composer().isLaying() || p.program().sheet().maxid() == 4);
    QVERIFY(test::waitForComposer(p.program()));

    SheetModel& sheet = p.program().sheet();
    QCOMPARE(sheet.maxid(), 4);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(sheet.slot(n)->path, f.laid()[n - 1]);
    QCOMPARE(p.form1().undoItem()->text(), QStringLiteral("元に戻す：一覧表示決定"));
    QCOMPARE(p.dialogs().boxes.size(), 1);
    const QString message = p.dialogs().boxes.front().text;
    QVERIFY2(message.contains(QStringLiteral("notes.txt")) &&
                 message.contains(QStringLiteral("https://example.org/photo.jpg")) &&
                 !message.contains(QStringLiteral("readme.txt")),
             qPrintable(message));
    QVERIFY(p.form2().isVisible());
}

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"

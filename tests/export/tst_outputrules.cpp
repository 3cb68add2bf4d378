// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "export/sheetfile.h"
#include "namedialog.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kumi;
using test::NameDialogScript;

namespace {

// The one failure message shared by the bmp, jpg and png saves; every row for those three expects
// exactly this text in the last box shown.
const QString invalidText = QStringLiteral("保存フィルの指定が不正です。保存を中止します。");

// What lies at the output's name before the save.
enum class InTheWay {
    LinkToFileElsewhere, // a link to a regular file in another folder: that file is written
    LinkToFifo,          // refused, the pipe stays and is never opened
    DanglingLink,        // refused, nothing is made where it points
    LinkToInputPhoto,    // refused, the photo stays
    InputPhoto,          // the name is one of the sheet's photos itself: refused
};

// True only when the path itself is a named pipe: lstat does not follow links, so the caller
// passes the pipe's own path, and any lstat failure, such as a missing path, gives false.
bool isFifo(const QString& path)
{
    struct stat s
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &s) == 0 && S_ISFIFO(s.st_mode);
}

// The sheet as the output of `extension` holds it was written there.
bool holdsTheSheet(const QString& path, const QString& extension, QSize pixels)
{
    // Each check matches what that format writes: a PDF by its header bytes, a sheet file by
    // whether readSheetFile parses it, any other extension by loading it as an image of the
    // rendered sheet's pixel size.
    if (extension == QLatin1String(".pdf"))
        return test::fileBytes(path).startsWith("%PDF");
    if (extension == QLatin1String(".kumi"))
        return readSheetFile(path).has_value();
    return QImage(path).size() == pixels;
}

} // namespace

class TestOutputRules : public QObject
{
    Q_OBJECT
private slots:
    void everySaveWritesOnlyWhereMeant_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("failure"); // the save's own failure message; %1: the path
        QTest::addColumn<InTheWay>("inTheWay");
        const struct
        {
            const char* item;
            const char* extension;
            QString failure;
        } saves[] = {
            {"albumsave1", ".bmp", invalidText},
            {"savejpg11", ".jpg", invalidText},
            {"pngsave1", ".png", invalidText},
            {"pdfsave1", ".pdf", QStringLiteral("%1 を保存できませんでした。")},
            {"docsave1", ".kumi", QStringLiteral("組写真ファイル %1 を保存できませんでした。")},
        };
        const struct
        {
            const char* name;
            InTheWay inTheWay;
        } cases[] = {
            {"link to a file elsewhere", InTheWay::LinkToFileElsewhere},
            {"link to a pipe", InTheWay::LinkToFifo},
            {"dangling link", InTheWay::DanglingLink},
            {"link to a photo of the sheet", InTheWay::LinkToInputPhoto},
            {"a photo of the sheet", InTheWay::InputPhoto},
        };
        // Five saves times five cases give twenty-five rows, each named by extension and case, for
        // example ".pdf, dangling link".
        for (const auto& save : saves)
            for (const auto& c : cases)
                QTest::addRow("%s, %s", save.extension, c.name)
                    << QString::fromLatin1(save.item) << QString::fromLatin1(save.extension)
                    << save.failure << c.inTheWay;
    }

    void everySaveWritesOnlyWhereMeant()
    {
        QFETCH(QString, item);
        QFETCH(QString, extension);
        QFETCH(QString, failure);
        QFETCH(InTheWay, inTheWay);
        QTemporaryDir home;
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        test::writeDefaultSettings(home.path());
        const auto started = test::startProgram(home.path());
        Program& program = *started->program;
        program.form2().show();

        // The sheet's photo lies in the save folder under the name the save will write
        // when the case is about it, elsewhere otherwise.
        const QString name = QStringLiteral("gazou") + extension;
        const QString target = folder.filePath(name);
        // For InputPhoto the photo is written at target itself, so the name the save aims at is a
        // picture on the sheet; in every other case the photo lies in the elsewhere folder.
        const QString photo = inTheWay == InTheWay::InputPhoto
                                  ? target
                                  : elsewhere.filePath(QStringLiteral("photo.jpg"));
        QImage picture(QSize(60, 40), QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 40));
        QVERIFY(picture.save(photo, "JPEG"));
        program.sheet().addSlot(1, photo, picture, {1500, 1500, 900, 600});
        // Taken before the save so the check afterwards proves the photo is untouched in every
        // case, including when the target is the photo or a link to it.
        const QByteArray photoBytes = test::fileBytes(photo);

        const QString linkedFile = elsewhere.filePath(QStringLiteral("linked") + extension);
        const QString fifo = elsewhere.filePath(QStringLiteral("pipe"));
        const QString nowhere = elsewhere.filePath(QStringLiteral("nowhere") + extension);
        switch (inTheWay) {
        case InTheWay::LinkToFileElsewhere:
            QVERIFY(test::writeFileBytes(linkedFile, "the earlier file"));
            QVERIFY(QFile::link(linkedFile, target));
            break;
        case InTheWay::LinkToFifo:
            // Only lstat ever looks at the pipe afterwards, so nothing here opens it.
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, target));
            break;
        case InTheWay::DanglingLink:
            // The link points at a name that does not exist, so a save that followed it would
            // create that name in the elsewhere folder.
            QVERIFY(QFile::link(nowhere, target));
            break;
        case InTheWay::LinkToInputPhoto:
            QVERIFY(QFile::link(photo, target));
            break;
        case InTheWay::InputPhoto:
            break;
        }
        // Recorded after the link, pipe or linked file is made, so the later comparison shows the
        // save added or removed nothing there; the linked file may be rewritten but its name
        // stays.
        const QStringList elsewhereBefore = test::folderEntries(elsewhere.path());

        // The folder dialog answers with the save folder and the name dialog types "gazou", so the
        // chosen item aims at exactly target.
        started->dialogs->folders = {folder.path()};
        NameDialogScript dialog;
        dialog.steps = {NameDialogScript::typeName(QStringLiteral("gazou"))};
        QVERIFY(test::chooseOperationItem(program, item));

        // Messages holding %1 show the path with native separators; the bitmap message is compared
        // as it stands.
        const QString failureText = failure.contains(QLatin1String("%1"))
                                        ? failure.arg(QDir::toNativeSeparators(target))
                                        : failure;
        // An empty text stands for no box shown, and it equals no failure message.
        const QString lastBox =
            started->dialogs->boxes.isEmpty() ? QString() : started->dialogs->boxes.last().text;
        // Nothing but what was there is left in the save folder: no scratch BMP, no
        // temporary file.
        QCOMPARE(test::folderEntries(folder.path()), QStringList{name});
        QCOMPARE(test::folderEntries(elsewhere.path()), elsewhereBefore);
        QCOMPARE(test::fileBytes(photo), photoBytes);
        // Following a link to an ordinary file elsewhere is allowed: no failure box, the name
        // stays a link to the same file, and that file now holds the sheet.
        if (inTheWay == InTheWay::LinkToFileElsewhere) {
            QVERIFY2(lastBox != failureText, qPrintable(lastBox));
            QVERIFY(QFileInfo(target).isSymLink());
            QCOMPARE(QFileInfo(target).symLinkTarget(), linkedFile);
            QVERIFY(
                holdsTheSheet(linkedFile, extension, SheetRenderer(program.sheet()).pixelSize()));
            return;
        }
        // Every other case must be refused with the save's own failure message.
        QCOMPARE(lastBox, failureText);
        // When the target is the photo itself there is no link to check; its unchanged bytes were
        // checked above.
        if (inTheWay == InTheWay::InputPhoto)
            return;
        // A refused save leaves the link in place instead of replacing it with a file.
        QVERIFY(QFileInfo(target).isSymLink());
        if (inTheWay == InTheWay::LinkToFifo)
            QVERIFY(isFifo(fifo));
        // Proves the save did not create the file the dangling link points to.
        if (inTheWay == InTheWay::DanglingLink)
            QVERIFY(!QFileInfo::exists(nowhere));
    }
};

// Registers the enum with Qt's meta-type system so the data table can hold and fetch it.
Q_DECLARE_METATYPE(InTheWay)

int runOutputRulesTests(int argc, char** argv)
{
    // Runs every slot of the class with the given command line and returns qExec's result, zero
    // when all pass.
    TestOutputRules tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_outputrules.moc"

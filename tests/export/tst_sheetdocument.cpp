// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/program.h"
#include "export/sheetdocument.h"
#include "export/sheetfile.h"
#include "layout/layoutstep.h"
#include "namedialog.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

using namespace kumi;

namespace {

const QStringList firstFour{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                            QStringLiteral("c.jpg"), QStringLiteral("d.jpg")};

// A started program whose pictures lie in `pictures`, with the save and open dialogs
// answered by the test.
struct DocumentProgram : test::ProgramFixture
{
    SheetModel& sheet() { return program().sheet(); }
    QImage rendered() { return SheetRenderer(sheet()).renderBand(0, 1 << 20); }

    // Keeps the sheet as `name`.kumi in `folder` through the file menu.
    QString keep(const QString& folder, const QString& name)
    {
        dialogs().folders = {folder};
        // The script types `name` in the name dialog while docsave1 runs; `folders` answers the
        // folder prompt.
        test::NameDialogScript nameDialog;
        nameDialog.steps = {test::NameDialogScript::typeName(name)};
        if (!choose(QStringLiteral("docsave1")))
            return {};
        // The expected path is returned whenever the item could be chosen, even if the save then
        // failed; failedKeepSaysSoAndLeavesTheEarlierFile relies on that.
        return QDir(folder).filePath(name + QStringLiteral(".kumi"));
    }
    void open(const QString& path)
    {
        // Queues `path` for the open dialog, chooses docopen1, then waits for the composer before
        // the caller reads the sheet.
        dialogs().openFiles = {path};
        QVERIFY(choose(QStringLiteral("docopen1")));
        QVERIFY(test::waitForComposer(program()));
    }
    QString lastBox() const
    {
        // The text of the most recent recorded message box, or an empty string when none was
        // shown.
        return started->dialogs->boxes.isEmpty() ? QString() : started->dialogs->boxes.last().text;
    }
    // How many times the question on changes not kept was asked, and with which buttons.
    int keepQuestions() const
    {
        // Counts only boxes with the keep question; one with other buttons or another title makes
        // the result -1, so a test expecting 0 or 1 fails.
        int asked = 0;
        for (const test::RecordedBox& box : started->dialogs->boxes) {
            if (box.text != QStringLiteral("組写真の変更を保存しますか。"))
                continue;
            const QStringList buttons{QStringLiteral("保存"), QStringLiteral("保存しない"),
                                      QStringLiteral("キャンセル")};
            if (box.choices != buttons || box.title != QStringLiteral("確認"))
                return -1;
            ++asked;
        }
        return asked;
    }
};

// The ways a person ends the program.
enum class Ending { CloseItem, OperationCloseBox, SheetCloseBox };

void endProgram(DocumentProgram& p, Ending way)
{
    // Both windows are shown first so that closing either goes through the same path as a person's
    // close.
    p.form1().show();
    p.form2().show();
    switch (way) {
    case Ending::CloseItem:
        QVERIFY(p.choose(QStringLiteral("f11(0)")));
        break;
    case Ending::OperationCloseBox:
        p.form1().close();
        break;
    case Ending::SheetCloseBox:
        p.form2().close();
        break;
    }
}

// The answers of the question on changes not kept, by their place.
constexpr int answerKeep = 0;
constexpr int answerDiscard = 1;
// Indices into the question's buttons, in the order keepQuestions checks: keep, do not keep,
// cancel.
constexpr int answerGoOn = 2;

// A folder of five pictures of mixed shapes.
struct Pictures
{
    QTemporaryDir dir;
    // Five shapes: landscape, portrait, another landscape, a wider one and a square, each in its
    // own colour; the folder is removed with the object unless autoremove is turned off.
    Pictures()
    {
        test::writePicture(dir.path(), QStringLiteral("a.jpg"), {400, 300});
        test::writePicture(dir.path(), QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
        test::writePicture(dir.path(), QStringLiteral("c.jpg"), {400, 300}, Qt::darkRed);
        test::writePicture(dir.path(), QStringLiteral("d.jpg"), {500, 300}, Qt::darkYellow);
        test::writePicture(dir.path(), QStringLiteral("e.jpg"), {300, 300}, Qt::darkCyan);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Composes a sheet as a person would: size, equal spacing, file-name captions, four
// pictures, the second erased, the third moved with its caption edited, a title.
void composeAsAPerson(DocumentProgram& p, const Pictures& pictures)
{
    QVERIFY(p.choose(QStringLiteral("m21(1)")));
    QVERIFY(p.choose(QStringLiteral("m221(1)")));
    QVERIFY(p.choose(QStringLiteral("scwid11(2)")));
    QVERIFY(p.choose(QStringLiteral("m11(1)")));
    test::layFiles(p.program(), pictures.dir.path(), firstFour);
    // Four pictures laid give ids 1 to 4.
    QCOMPARE(p.sheet().maxid(), 4);
    // Slot 2 (b.jpg) is erased, so the sheet keeps ids 1, 3 and 4.
    QVERIFY(p.sheet().eraseSlot(2));
    QVERIFY(p.sheet().moveSlot(3, {6000, 4000}));
    QVERIFY(p.sheet().setCaptionText(3, QStringLiteral("港の朝")));
    p.sheet().setTitleText(QStringLiteral("旅の記録"));
    p.sheet().setTitleShown(true);
    p.sheet().setCaptionsBackColour(0x0080FFFF);
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestSheetDocument : public QObject
{
    Q_OBJECT
private slots:
    void reopenedSheetContinuesAsItWould()
    {
        Pictures pictures;
        QTemporaryDir keepDir;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        // The sheet as rendered before keeping, to compare against the reopened copy.
        const QImage before = a.rendered();
        const QString file = a.keep(keepDir.path(), QStringLiteral("tabi"));
        QVERIFY(QFileInfo(file).isFile());
        // The message is the native path, two spaces, then the fixed text.
        QCOMPARE(a.lastBox(),
                 QDir::toNativeSeparators(file) + QStringLiteral("  に組写真を保存しました。"));
        // The next picture in the first program, after the sheet was kept.
        test::layFiles(a.program(), pictures.dir.path(), {QStringLiteral("e.jpg")});
        // The next picture gets id 5, not the erased 2.
        QVERIFY(a.sheet().slot(5));

        DocumentProgram b;
        b.open(file);
        // Every picture was found, so no box was shown.
        QVERIFY(b.dialogs().boxes.isEmpty());
        QCOMPARE(b.sheet().maxid(), 4);
        QVERIFY(!b.sheet().slot(2));
        QCOMPARE(b.sheet().slot(3)->place.topLeft(), QPointF(6000, 4000));
        QCOMPARE(b.sheet().caption(3)->text, QStringLiteral("港の朝"));
        QCOMPARE(b.rendered(), before);
        // The spacing value and the checked menu item come back from the file, not from defaults.
        QCOMPARE(b.state().kankaku, std::int16_t(1));
        QCOMPARE(b.form1().menuGroup(QStringLiteral("scwid11")).checkedIndex(), 2);
        QCOMPARE(b.state().picpath(3), pictures.path(QStringLiteral("c.jpg")));
        // The reopened sheet lays the next picture as the first program did.
        test::layFiles(b.program(), pictures.dir.path(), {QStringLiteral("e.jpg")});
        QVERIFY(b.sheet().slot(5));
        // The reopened program places slot 5 exactly where the first did, so its layout state,
        // including maxtop, came back with the sheet.
        QCOMPARE(b.sheet().slot(5)->place, a.sheet().slot(5)->place);
        QCOMPARE(b.sheet().caption(5)->text, a.sheet().caption(5)->text);
        QCOMPARE(b.sheet().caption(5)->place, a.sheet().caption(5)->place);
        QCOMPARE(b.state().maxtop, a.state().maxtop);
        QCOMPARE(b.rendered(), a.rendered());
    }

    void missingPicturesKeepTheirPlace()
    {
        Pictures pictures;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        const QString file = a.keep(pictures.dir.path(), QStringLiteral("album"));
        // a.jpg is slot 1 and c.jpg is slot 3; d.jpg of slot 4 stays.
        QVERIFY(QFile::remove(pictures.path(QStringLiteral("a.jpg"))));
        QVERIFY(QFile::remove(pictures.path(QStringLiteral("c.jpg"))));

        DocumentProgram b;
        b.open(file);
        // One message lists every picture that is gone.
        QCOMPARE(b.dialogs().boxes.size(), 1);
        const QString text = b.dialogs().boxes.first().text;
        QVERIFY2(
            text.contains(QDir::toNativeSeparators(pictures.path(QStringLiteral("a.jpg")))) &&
                text.contains(QDir::toNativeSeparators(pictures.path(QStringLiteral("c.jpg")))) &&
                !text.contains(QStringLiteral("d.jpg")),
            qPrintable(text));
        // Missing pictures keep their places; slot 3 is drawn white and its image widget still
        // shows.
        QCOMPARE(b.sheet().slot(1)->place, a.sheet().slot(1)->place);
        QCOMPARE(b.sheet().slot(3)->place, a.sheet().slot(3)->place);
        QCOMPARE(b.sheet().slot(3)->bitmap.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(test::imagex(b.form2(), 3)->isVisible(), true);

        // Kept again, the sheet still names them.
        const QString again = b.keep(pictures.dir.path(), QStringLiteral("again"));
        SheetFileError error = SheetFileError::None;
        const auto kept = readSheetFile(again, &error);
        // On failure the message shows the last box and the error code.
        QVERIFY2(kept, qPrintable(b.lastBox() + QString::number(int(error))));
        // The test expects index 2 to name c.jpg although slot 2 is erased, so entries line up
        // with slot ids minus one.
        QCOMPARE(kept->pictures[0].path, pictures.path(QStringLiteral("a.jpg")));
        QCOMPARE(kept->pictures[2].path, pictures.path(QStringLiteral("c.jpg")));
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Each row gives the file's bytes and a fragment that the single box must contain.
        QTest::newRow("not JSON") << QByteArray("BM not a sheet")
                                  << QStringLiteral("は組写真ファイルではないか、壊れています。");
        QTest::newRow("truncated") << QByteArray("{\"format\": \"kumishashin-sheet\", \"vers")
                                   << QStringLiteral("は組写真ファイルではないか、壊れています。");
        QTest::newRow("future version")
            << QByteArray("{\"format\": \"kumishashin-sheet\", \"version\": 7}")
            << QStringLiteral("は新しい版のプログラムで作られた組写真ファイルです。");
    }

    void refusedFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Pictures pictures;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        const QImage before = a.rendered();
        const QString file = pictures.path(QStringLiteral("bad.kumi"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        a.open(file);
        QCOMPARE(a.dialogs().boxes.size(), 1);
        QVERIFY2(a.lastBox().contains(message), qPrintable(a.lastBox()));
        // After the refusal the composed sheet, its spacing and the checked m21 item are
        // unchanged.
        QCOMPARE(a.rendered(), before);
        QCOMPARE(a.sheet().maxid(), 4);
        QCOMPARE(a.state().kankaku, std::int16_t(1));
        QCOMPARE(a.form1().menuGroup(QStringLiteral("m21")).checkedIndex(), 1);
    }

    void pngSaveHoldsTheWholeSheet()
    {
        Pictures pictures;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        // Taller than one band of the writer, with a picture low on the sheet.
        QVERIFY(a.sheet().moveSlot(4, {300, 20000}));
        a.sheet().setSize({a.sheet().size().width(), 24000});
        // An earlier sheet.png whose content shows whether it was overwritten.
        QFile earlier(pictures.path(QStringLiteral("sheet.png")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        // Declined once, which brings the name dialog again, closed there, and keeps the
        // earlier file; then saved over it.
        a.dialogs().answers = {answerOk, answerCancel};
        // Round 0 types the name then closes the dialog, so it opens twice; round 1 only types the
        // name.
        for (int round = 0; round < 2; ++round) {
            a.dialogs().folders = {pictures.dir.path()};
            test::NameDialogScript nameDialog;
            nameDialog.steps = {test::NameDialogScript::typeName(QStringLiteral("sheet"))};
            if (round == 0)
                nameDialog.steps << test::NameDialogScript::closeDialog();
            QVERIFY(a.choose(QStringLiteral("pngsave1")));
            if (round == 0) {
                // After round 0 the dialog was opened twice and the earlier file still holds
                // "earlier".
                QCOMPARE(nameDialog.opened.size(), 2);
                QVERIFY(earlier.open(QIODevice::ReadOnly));
                QCOMPARE(earlier.readAll(), QByteArray("earlier"));
                earlier.close();
            }
        }
        const QStringList questions{
            QStringLiteral("すでにPNG形式の同じ名前があります。上書きしますか。"),
            QStringLiteral("すでにPNG形式の同じ名前があります。上書きしますか。")};
        QStringList asked;
        // Collects only boxes titled 確認; the overwrite question must appear once per round.
        for (const test::RecordedBox& box : a.dialogs().boxes)
            if (box.title == QStringLiteral("確認"))
                asked << box.text;
        QCOMPARE(asked, questions);
        const QImage saved(pictures.path(QStringLiteral("sheet.png")), "PNG");
        QVERIFY(!saved.isNull());
        // Converted to RGB32 before comparing with the rendered sheet, so the saved file holds
        // every pixel of it.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), a.rendered());
        // More than 1000 rows shows the whole height was saved, not a first band alone.
        QVERIFY(saved.height() > 1000);
        QCOMPARE(a.lastBox(), QDir::toNativeSeparators(pictures.path(QStringLiteral("sheet.png"))) +
                                  QStringLiteral("  に保存が完了しました。"));
    }

    void failedKeepSaysSoAndLeavesTheEarlierFile()
    {
        Pictures pictures;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        // A folder stands where the file would go.
        QVERIFY(QDir(pictures.dir.path()).mkdir(QStringLiteral("album.kumi")));
        a.keep(pictures.dir.path(), QStringLiteral("album"));
        QVERIFY2(a.lastBox().contains(QStringLiteral("を保存できませんでした。")),
                 qPrintable(a.lastBox()));
        // The folder in the way is left untouched.
        QVERIFY(QFileInfo(pictures.path(QStringLiteral("album.kumi"))).isDir());
    }

    // A sheet of many pictures read from their files shows the progress long work shows
    // while it opens, counting every picture; the progress ends with the opening, and a
    // cancel there leaves the sheet on the screen as it was.
    void openingALargeSheetShowsItsProgress_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void openingALargeSheetShowsItsProgress()
    {
        QFETCH(bool, cancel);
        // Forty slots, each read from one 3000 x 2000 picture, give the progress many steps.
        constexpr int count = 40;
        QTemporaryDir dir;
        // A large picture, read whole for each slot.
        const QString big =
            test::writePicture(dir.path(), QStringLiteral("large.bmp"), {3000, 2000});
        SheetModel kept;
        // Ten rows of four slots at 4000 apart, below a 720 top margin: 720 + 40000.
        kept.setSize({15360, 720.0 + 10 * 4000});
        for (int n = 1; n <= count; ++n)
            QVERIFY(
                kept.addSlot(n, big, QImage(),
                             {210.0 + (n - 1) % 4 * 3800, 720.0 + (n - 1) / 4 * 4000, 3600, 2400}));
        DocumentProgram p;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("large.kumi"));
        // Written with the layout of p's program so opening it in p needs no other layout.
        QVERIFY(writeSheetFile(file, kept, layoutInForce(p.program())));

        bool shown = false;
        int maximum = 0;
        QString lastText;
        QTimer watch;
        // A zero-interval timer fires whenever the event loop runs, which includes while the sheet
        // is opening; each firing overwrites the recorded values, so they end up as the last seen.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress =
                p.form1().findChild<QProgressDialog*>(QStringLiteral("sheetOpenProgress"));
            if (!progress || !progress->isVisible())
                return;
            shown = true;
            maximum = progress->maximum();
            lastText = progress->labelText();
            if (cancel)
                progress->cancel();
        });
        watch.start(0);
        p.open(file);
        watch.stop();
        QVERIFY(shown);
        // The progress counts every picture: its maximum is 40 and the label ends " / 40）".
        QCOMPARE(maximum, count);
        QVERIFY2(lastText.startsWith(QStringLiteral("組写真を開いています。（")) &&
                     lastText.endsWith(QStringLiteral(" / 40）")),
                 qPrintable(lastText));
        // The dialog no longer exists as a child of form1 once opening ends.
        QVERIFY(!p.form1().findChild<QProgressDialog*>(QStringLiteral("sheetOpenProgress")));
        QVERIFY(p.dialogs().boxes.isEmpty());
        if (cancel) {
            // p started empty, so a cancelled open must leave it empty: no slots and no image
            // widget.
            QCOMPARE(p.sheet().maxid(), 0);
            QCOMPARE(p.state().maxid, 0);
            QVERIFY(!test::imagex(p.form2(), 1));
        } else {
            QCOMPARE(p.sheet().maxid(), count);
            QCOMPARE(p.state().maxid, count);
            QVERIFY(test::imagex(p.form2(), count));
            // A full open places the last slot where the file says.
            QCOMPARE(p.sheet().slot(count)->place, kept.slot(count)->place);
        }
    }

    // A kept sheet whose photo folder was moved together with the sheet file opens whole,
    // without a word.
    void folderMovedWithTheSheetOpensWhole()
    {
        QTemporaryDir root;
        const QString trip = root.filePath(QStringLiteral("trip"));
        QVERIFY(QDir().mkpath(trip + QStringLiteral("/sheets")));
        Pictures pictures;
        // The pictures folder is moved into trip/photos; autoremove is turned off since
        // QTemporaryDir's path no longer exists and root removes everything instead.
        QVERIFY(QDir().rename(pictures.dir.path(), trip + QStringLiteral("/photos")));
        pictures.dir.setAutoRemove(false);
        DocumentProgram a;
        QVERIFY(a.choose(QStringLiteral("m11(1)")));
        QVERIFY(test::layFiles(a.program(), trip + QStringLiteral("/photos"), firstFour));
        const QImage before = a.rendered();
        a.keep(trip + QStringLiteral("/sheets"), QStringLiteral("tabi"));
        const QString moved = root.filePath(QStringLiteral("other disk"));
        // Sheet and photos move together, to a name containing a space.
        QVERIFY(QDir().rename(trip, moved));

        DocumentProgram b;
        b.open(moved + QStringLiteral("/sheets/tabi.kumi"));
        QVERIFY2(b.dialogs().boxes.isEmpty(), qPrintable(b.lastBox()));
        QCOMPARE(b.sheet().maxid(), 4);
        // The picture path is found under the moved folder, so paths are resolved relative to
        // where the sheet file now is.
        QCOMPARE(b.sheet().slot(1)->path, moved + QStringLiteral("/photos/a.jpg"));
        // The captions name the files as they were kept; the pictures are drawn the same.
        QCOMPARE(b.rendered(), before);
    }

    // Only the photos moved: the message that lists them offers to name their folder, and
    // those found there are laid in their places; kept again, the sheet names them there.
    void movedPhotosAreFoundThroughTheFolderPrompt()
    {
        Pictures pictures;
        QTemporaryDir keepDir, root;
        DocumentProgram a;
        QVERIFY(test::layFiles(a.program(), pictures.dir.path(), firstFour));
        const QString file = a.keep(keepDir.path(), QStringLiteral("tabi"));
        const QString away = root.filePath(QStringLiteral("away"));
        QVERIFY(QDir().rename(pictures.dir.path(), away));
        pictures.dir.setAutoRemove(false);
        // A picture of the same name but another shape is not taken for d.jpg.
        QVERIFY(QFile::remove(away + QStringLiteral("/d.jpg")));
        test::writePicture(away, QStringLiteral("d.jpg"), {300, 500});

        DocumentProgram b;
        // The first box is answered with its second button, which asks for a folder, and `folders`
        // gives the moved folder in native form.
        b.dialogs().answers = {1};
        b.dialogs().folders = {QDir::toNativeSeparators(away)};
        b.open(file);
        // The first message lists all four, the second d.jpg alone, answered OK.
        QCOMPARE(b.dialogs().boxes.size(), 2);
        const QStringList choices{QStringLiteral("OK"), QStringLiteral("画像のフォルダーを指定…")};
        QCOMPARE(b.dialogs().boxes[0].choices, choices);
        QVERIFY(b.dialogs().boxes[0].text.contains(QStringLiteral("a.jpg")));
        QVERIFY(!b.dialogs().boxes[1].text.contains(QStringLiteral("a.jpg")));
        QVERIFY(b.dialogs().boxes[1].text.contains(QStringLiteral("d.jpg")));
        QCOMPARE(b.dialogs().folderTitles.last(), QStringLiteral("画像のフォルダーを指定"));
        // The folder prompt starts at the folder of the sheet file.
        QCOMPARE(b.dialogs().folderStarts.last(), keepDir.path());
        // a, b and c are found by name in the new folder with the same bitmaps; d is refused for
        // its shape and drawn white.
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(b.sheet().slot(n)->path, QDir(away).filePath(firstFour[n - 1]));
            QCOMPARE(b.sheet().slot(n)->bitmap, a.sheet().slot(n)->bitmap);
        }
        QCOMPARE(b.sheet().slot(4)->bitmap.pixelColor(5, 5), QColor(Qt::white));
        // The sheet now differs from its file, which still names the old folder.
        QVERIFY(b.program().composer().hasUnkeptChanges());
        QCOMPARE(b.program().composer().sheetPath(), QFileInfo(file).absoluteFilePath());
        b.dialogs().answers = {answerKeep};
        endProgram(b, Ending::CloseItem);
        QVERIFY(b.started->ended);
        const auto kept = readSheetFile(file);
        QVERIFY(kept);
        // Kept without a name dialog, the file now names the new folder.
        QCOMPARE(kept->pictures[0].absolutePath, QDir(away).filePath(QStringLiteral("a.jpg")));
    }

    // Ending the program with a sheet that holds work no file holds asks first; each
    // answer does what it says, whichever way the program is ended.
    void endingAsksAboutUnkeptChanges_data()
    {
        // Each way of ending is paired with some of the three answers.
        QTest::addColumn<Ending>("way");
        QTest::addColumn<int>("answer");
        QTest::newRow("閉じる, 保存") << Ending::CloseItem << answerKeep;
        QTest::newRow("閉じる, 保存しない") << Ending::CloseItem << answerDiscard;
        QTest::newRow("閉じる, キャンセル") << Ending::CloseItem << answerGoOn;
        QTest::newRow("operation close box, キャンセル") << Ending::OperationCloseBox << answerGoOn;
        QTest::newRow("operation close box, 保存しない")
            << Ending::OperationCloseBox << answerDiscard;
        QTest::newRow("sheet close box, 保存") << Ending::SheetCloseBox << answerKeep;
        QTest::newRow("sheet close box, キャンセル") << Ending::SheetCloseBox << answerGoOn;
    }
    void endingAsksAboutUnkeptChanges()
    {
        QFETCH(Ending, way);
        QFETCH(int, answer);
        Pictures pictures;
        QTemporaryDir keepDir;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        const QImage before = a.rendered();
        a.dialogs().answers = {answer};
        a.dialogs().folders = {keepDir.path()};
        test::NameDialogScript nameDialog;
        nameDialog.steps = {test::NameDialogScript::typeName(QStringLiteral("owari"))};
        endProgram(a, way);
        // The question is asked exactly once whichever way the program ends.
        QCOMPARE(a.keepQuestions(), 1);
        const QString file = QDir(keepDir.path()).filePath(QStringLiteral("owari.kumi"));
        // Only cancel keeps the program running, and only keep writes the file.
        QCOMPARE(a.started->ended, answer != answerGoOn);
        QCOMPARE(QFileInfo::exists(file), answer == answerKeep);
        if (answer == answerGoOn) {
            // Everything as it was: the windows, the sheet, the question to come.
            QVERIFY(a.form1().isVisible());
            QVERIFY(a.form2().isVisible());
            QCOMPARE(a.rendered(), before);
            QVERIFY(a.program().composer().hasUnkeptChanges());
        }
        if (answer == answerKeep) {
            // A never-kept sheet needs its name asked once while keeping.
            QCOMPARE(nameDialog.opened.size(), 1);
            QCOMPARE(a.lastBox(),
                     QDir::toNativeSeparators(file) + QStringLiteral("  に組写真を保存しました。"));
            DocumentProgram b;
            b.open(file);
            QCOMPARE(b.rendered(), before);
            QCOMPARE(b.sheet().maxid(), 4);
        }
    }

    // Kept once, the sheet is kept again in its own file without a name being asked; a
    // name dialog closed leaves the program running.
    void keepingAgainWritesTheSameFile()
    {
        Pictures pictures;
        QTemporaryDir keepDir;
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        const QString file = a.keep(keepDir.path(), QStringLiteral("tabi"));
        // Keeping clears the unkept state; moving a slot sets it again.
        QVERIFY(!a.program().composer().hasUnkeptChanges());
        QVERIFY(a.sheet().moveSlot(1, {9000, 7000}));
        QVERIFY(a.program().composer().hasUnkeptChanges());
        const QImage moved = a.rendered();
        a.dialogs().answers = {answerKeep};
        test::NameDialogScript nameDialog;
        endProgram(a, Ending::CloseItem);
        QVERIFY(a.started->ended);
        // The sheet already has a file, so keeping again asks no name.
        QCOMPARE(nameDialog.opened.size(), 0);
        DocumentProgram b;
        b.open(file);
        QCOMPARE(b.sheet().slot(1)->place.topLeft(), QPointF(9000, 7000));
        QCOMPARE(b.rendered(), moved);

        // A sheet never kept whose name dialog is closed: nothing kept, the program goes on.
        DocumentProgram c;
        composeAsAPerson(c, pictures);
        c.dialogs().answers = {answerKeep};
        c.dialogs().folders = {keepDir.path()};
        test::NameDialogScript closed;
        // Closing the name dialog abandons the keep, so the program does not end.
        closed.steps = {test::NameDialogScript::closeDialog()};
        endProgram(c, Ending::SheetCloseBox);
        QCOMPARE(c.keepQuestions(), 1);
        QVERIFY(!c.started->ended);
        QVERIFY(c.form2().isVisible());
    }

    // No question where nothing would be lost.
    void noQuestionWhenNothingIsLost_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("kept") << QStringLiteral("kept");
        QTest::newRow("opened") << QStringLiteral("opened");
        QTest::newRow("emptied") << QStringLiteral("emptied");
    }
    void noQuestionWhenNothingIsLost()
    {
        QFETCH(QString, sheet);
        Pictures pictures;
        QTemporaryDir keepDir;
        DocumentProgram a;
        if (sheet == QStringLiteral("kept")) {
            composeAsAPerson(a, pictures);
            a.keep(keepDir.path(), QStringLiteral("kept"));
        } else if (sheet == QStringLiteral("opened")) {
            DocumentProgram other;
            composeAsAPerson(other, pictures);
            a.open(other.keep(keepDir.path(), QStringLiteral("other")));
            QCOMPARE(a.sheet().maxid(), 4);
        } else if (sheet == QStringLiteral("emptied")) {
            composeAsAPerson(a, pictures);
            // Command9 empties the sheet, leaving nothing to lose.
            test::pressOperationButton(a.program(), QStringLiteral("Command9"));
            QCOMPARE(a.sheet().maxid(), 0);
        }
        // Cancel is queued so that a question asked by mistake would also stop the ending and fail
        // the ended check.
        a.dialogs().answers = {answerGoOn};
        endProgram(a, Ending::OperationCloseBox);
        QCOMPARE(a.keepQuestions(), 0);
        QVERIFY(a.started->ended);
    }

    // Opening a sheet file over a sheet with work not kept asks first; "キャンセル" leaves the
    // sheet as it was, "保存しない" opens the file.
    void openingOverUnkeptChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("キャンセル") << answerGoOn;
        QTest::newRow("保存しない") << answerDiscard;
    }
    void openingOverUnkeptChangesAsks()
    {
        QFETCH(int, answer);
        Pictures pictures;
        QTemporaryDir keepDir;
        DocumentProgram other;
        // The other sheet holds one picture, so opening it gives maxid 1.
        QVERIFY(test::layFiles(other.program(), pictures.dir.path(), {QStringLiteral("e.jpg")}));
        const QString file = other.keep(keepDir.path(), QStringLiteral("other"));
        DocumentProgram a;
        composeAsAPerson(a, pictures);
        const QImage before = a.rendered();
        a.dialogs().answers = {answer};
        a.open(file);
        QCOMPARE(a.keepQuestions(), 1);
        if (answer == answerGoOn) {
            QCOMPARE(a.rendered(), before);
            QCOMPARE(a.sheet().maxid(), 4);
            // Cancel leaves the composed sheet, still unkept.
            QVERIFY(a.program().composer().hasUnkeptChanges());
        } else {
            QCOMPARE(a.sheet().maxid(), 1);
            QCOMPARE(a.rendered(), other.rendered());
            // The opened sheet takes the file's path and starts with no unkept changes.
            QCOMPARE(a.program().composer().sheetPath(), QFileInfo(file).absoluteFilePath());
            QVERIFY(!a.program().composer().hasUnkeptChanges());
        }
    }
};

// QTEST_MAIN supplies main(), creating the application object the widget tests need and running
// TestSheetDocument.
QTEST_MAIN(TestSheetDocument)
#include "tst_sheetdocument.moc"

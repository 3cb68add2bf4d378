// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "browse/filelist.h"
#include "export/form8.h"
#include "export/savenames.h"
#include "export/sheetsave.h"
#include "jpegtables.h"
#include "namedialog.h"
#include "sheet/form2.h"
#include "sheet/sheetcanvas.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/form3.h"
#include "volumes.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;
using test::NameDialogScript;

namespace {

// Every picture laid by addPicture is filled with this colour, so finding it at a picture's centre
// in a saved image shows the picture was drawn there, and its absence shows a gap.
const QColor knownColour(200, 30, 40);
// This is the message each refused or failed save is expected to end with: a bad name or folder, a
// failed write, a full volume, or a failed pre-check of the JPEG save. Tests compare it whole
// against lastBox().
const QString invalidText = QStringLiteral("保存フィルの指定が不正です。保存を中止します。");
// This is the closing message expected when the folder dialog is cancelled or an empty name is
// given, as the abandoned-save rows set out.
const QString cancelledText = QStringLiteral("保存を取止めます。");
// This is the question the BMP save asks before replacing a file of the name.
// overwriteQuestionPerMatchingEntry expects one copy of it per matching entry.
const QString bmpQuestion = QStringLiteral("すでにBMP形式の同じ名前があります。上書きしますか。");
// This is the JPEG save's question, asked whether the match is the BMP or the JPEG of the name.
const QString jpgQuestion =
    QStringLiteral("すでにBMP形式かJPG形式で同じ名前があります。上書きしますか。");
// This text follows the native path of the saved file in the last box. The string starts with two
// spaces, so the expected text is the path, then those spaces, then the rest.
const QString bmpDone =
    QStringLiteral("  "
                   "に保存が完了しました。大きなファイルですので，汎用のファイル変換ソフト等で，小"
                   "さなファイルに変換されることをお勧めします。");
// Unlike the BMP message, this one carries no path, so it is compared as it stands.
const QString jpgDone = QStringLiteral("JPG画像完成！  指定フォルダーにJPG形式で作成されました。");

// The image is built in RGB32 so that pixelColor checks against knownColour are exact for
// uncompressed saves.
QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A started program whose sheet window shows one picture of a known colour, and a folder
// to save into.
struct SavingProgram
{
    // This holds the settings the program starts from. It outlives `started`, being declared
    // before it.
    QTemporaryDir home;
    // This is the folder every save goes to unless a test passes another to save().
    QTemporaryDir folder;
    std::unique_ptr<test::StartedProgram> started;
    // These are the scripted steps that answer the name dialog. It also records each time the
    // dialog opens, with its folder label, compression, name box and list entries, in the `opened`
    // list.
    NameDialogScript dialog;

    // The order matters: settings are written before the program starts, and the sheet window is
    // shown before picture 1 is laid. Picture 1 covers 1500..3000 by 1500..2700 twips, which is
    // 100 by 80 pixels.
    SavingProgram()
    {
        test::writeDefaultSettings(home.path());
        started = test::startProgram(home.path());
        program().form2().show();
        addPicture(1, {1500, 1500, 1500, 1200});
    }
    Program& program() { return *started->program; }
    test::ScriptedDialogs& boxes() { return *started->dialogs; }
    QString path(const QString& name) const { return folder.filePath(name); }

    // Lays picture n through the sheet model, as the layout step does.
    void addPicture(int n, const TwipsRect& place)
    {
        // At 15 twips to a pixel, with truncation, the default 1500 by 1200 place gives a 100 by
        // 80 image.
        const QSize pixels(int(place.width / 15), int(place.height / 15));
        program().sheet().addSlot(n, QStringLiteral("/pictures/%1.jpg").arg(n),
                                  solid(pixels, knownColour),
                                  {place.left, place.top, place.width, place.height});
    }
    // This is the size of the whole sheet as the renderer draws it. Saved images are compared
    // against it rather than against what the window shows.
    QSize sheetPixels() { return SheetRenderer(program().sheet()).pixelSize(); }

    // Runs a save through its menu item, choosing the folder and answering the dialog.
    void save(const char* item, const QList<NameDialogScript::Step>& steps,
              const QString& chosenFolder = {})
    {
        // The folder dialog is given one answer. An empty chosenFolder means the test's own
        // folder.
        boxes().folders = {chosenFolder.isEmpty() ? folder.path() : chosenFolder};
        dialog.steps = steps;
        // This picks the item by name through the program's operation items. The scripted dialogs
        // answer every box and dialog shown before it returns.
        QVERIFY(test::chooseOperationItem(program(), QString::fromLatin1(item)));
    }

    // This collects the texts of recorded boxes with the given title, in the order they were
    // shown. Comparing its length counts how often a question was asked.
    QStringList boxTexts(const QString& title) const
    {
        QStringList texts;
        for (const test::RecordedBox& box : started->dialogs->boxes)
            if (box.title == title)
                texts.append(box.text);
        return texts;
    }
    // This returns an empty string when no box was recorded, so comparisons against expected
    // messages fail instead of crashing.
    QString lastBox() const
    {
        return started->dialogs->boxes.isEmpty() ? QString() : started->dialogs->boxes.last().text;
    }
};

} // namespace

// Each private slot is one test. A slot with a `_data` twin runs once per row that the twin adds.
class TestSheetSave : public QObject
{
    Q_OBJECT
private slots:
    void bmpHoldsTheWholeSheet_data();
    void bmpHoldsTheWholeSheet();
    void theSelectionIsFramedInTheWindowOnly();
    void jpegAtTheChosenQualityReplacesTheBmp_data();
    void jpegAtTheChosenQualityReplacesTheBmp();
    void jpegOfASheetTallerThan32768Rows();
    void overwriteQuestionPerMatchingEntry_data();
    void overwriteQuestionPerMatchingEntry();
    void ownExtensionIsAddedOnce_data();
    void ownExtensionIsAddedOnce();
    void cancelShowsTheDialogAgainFreshlyLoaded_data();
    void cancelShowsTheDialogAgainFreshlyLoaded();
    void abandonedSavesWriteNothing_data();
    void abandonedSavesWriteNothing();
    void failedWritesSayTheSaveStopped_data();
    void failedWritesSayTheSaveStopped();
    void failedConversionsLeaveTheBmp_data();
    void failedConversionsLeaveTheBmp();
    void jpegSaveChecksBeforeWritingAnything_data();
    void jpegSaveChecksBeforeWritingAnything();
    void filesOfTheNameAskEvenWithoutAnEntry_data();
    void filesOfTheNameAskEvenWithoutAnEntry();
    void aFullVolumeKeepsTheEarlierFile_data();
    void aFullVolumeKeepsTheEarlierFile();
    void theJpegSaveNeverWritesThroughALinkAtItsBmpName();
    void theLongestNameTheVolumeTakesIsSaved_data();
    void theLongestNameTheVolumeTakesIsSaved();
    void listClickPutsTheNameUpToTheFirstDot();
};

void TestSheetSave::bmpHoldsTheWholeSheet_data()
{
    // The window column sets how wide the sheet window is. The sheet column sets how the sheet is
    // changed before the save; an empty value leaves it as laid.
    QTest::addColumn<QString>("window"); // "designed", "maximized", "screen wide"
    QTest::addColumn<QString>("sheet");  // "", "dragged", "tall", "erased"
    QTest::newRow("window narrower than the screen") << "designed"
                                                     << "";
    QTest::newRow("maximized window") << "maximized"
                                      << "";
    QTest::newRow("window as wide as the screen") << "screen wide"
                                                  << "";
    QTest::newRow("sheet dragged 300 px left and 200 px up") << "designed"
                                                             << "dragged";
    QTest::newRow("sheet taller than eleven screens' rows") << "screen wide"
                                                            << "tall";
    QTest::newRow("erased pictures leave gaps") << "designed"
                                                << "erased";
}

// Whatever the window shows or how the canvas is scrolled, the saved BMP must be the renderer's
// picture of the whole sheet. The windows must also be left as they were.
void TestSheetSave::bmpHoldsTheWholeSheet()
{
    QFETCH(QString, window);
    QFETCH(QString, sheet);
    SavingProgram p;
    Form2& form2 = p.program().form2();
    SheetModel& model = p.program().sheet();
    // This is the screen size in twips, used to tell whether a maximized window reached the
    // screen's width and to size the screen-wide window.
    const ScreenTwips screen = screenTwips();
    // Pictures beyond the designed window's right and bottom edges.
    p.addPicture(2, {12000, 7000, 1500, 1200});
    p.addPicture(3, {4000, 9000, 900, 900});
    if (sheet == QLatin1String("dragged")) {
        // -4500 and -3000 twips are 300 and 200 pixels, matching the row's name. The saved image
        // must still start at the sheet's corner.
        moveTwips(form2.picture1(), -4500, -3000);
    } else if (sheet == QLatin1String("tall")) {
        // The sheet becomes 8200 pixels tall. Picture 4 then starts 90 rows above the bottom and
        // is 60 rows tall, so it ends 30 rows short of the last row.
        model.setSize({model.size().width(), 8200 * 15.0});
        p.addPicture(4, {14100, (8200 - 90) * 15.0, 900, 900});
    } else if (sheet == QLatin1String("erased")) {
        // Erased slots keep their ids, so the centre loop below expects no knownColour at pictures
        // 1 and 3.
        model.eraseSlot(1);
        model.eraseSlot(3);
    }
    if (window == QLatin1String("maximized")) {
        form2.setWindowStateClassic(stateMaximized);
        const auto screenWide = [&] { return form2.outerWidthTwips() >= screen.width; };
        // qWaitFor polls until the lambda holds or the default timeout passes. Some window
        // managers never make the window screen-wide, and the test is skipped there.
        if (!QTest::qWaitFor(screenWide))
            QSKIP("No window manager here makes a maximized window as wide as the screen");
    } else if (window == QLatin1String("screen wide")) {
        // This sets the window to the screen's width and 8010 twips high.
        form2.setOuterTwips(screen.width, 8010);
    }
    // These are taken before the save, so the comparisons afterwards show the save moved nothing
    // and changed no window state.
    const TwipsRect sheetBefore = twipsGeometry(form2.picture1());
    const int f1State = p.program().form1().windowStateClassic();
    const int f3State = p.program().form3().windowStateClassic();

    // The typed name has no extension; the BMP save adds ".bmp".
    p.save("albumsave1", {NameDialogScript::typeName(QStringLiteral("gazou7"))});

    const QString saved = p.path(QStringLiteral("gazou7.bmp"));
    // Converting to RGB32 puts the read-back image in one 32-bit format before it is compared
    // pixel by pixel.
    const QImage bmp = QImage(saved, "BMP").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!bmp.isNull());
    // The whole sheet from its top left corner, as the renderer draws it.
    const SheetRenderer renderer(model);
    // The image matches both the renderer's size and the canvas's size, so it is the whole sheet,
    // not the visible part of the window.
    QCOMPARE(bmp.size(), renderer.pixelSize());
    QCOMPARE(bmp.size(), form2.picture1()->size());
    // A band from row 0 covering every row is the complete rendering, so any offset or clipping in
    // the saved file fails here.
    QVERIFY(bmp == renderer.renderBand(0, bmp.height()));
    // For each id from 1 to maxid, the centre of its laid place is converted from twips to pixels.
    // For example, picture 1's centre is 2250, 2100 twips, which is 150, 140 pixels. The pixel
    // there must have the known colour exactly when the slot still exists.
    for (int n = 1; n <= model.maxid(); ++n) {
        // laidSlots is indexed from zero, while slot ids start at 1.
        const QRectF place = model.laidSlots()[n - 1].place;
        const QPoint centre(int(place.center().x() / 15), int(place.center().y() / 15));
        QCOMPARE(bmp.pixelColor(centre) == knownColour, model.slot(n) != nullptr);
    }
    // The windows stay as they were: nothing is moved or minimized for the save.
    QCOMPARE(twipsGeometry(form2.picture1()), sheetBefore);
    QCOMPARE(p.program().form1().windowStateClassic(), f1State);
    QCOMPARE(p.program().form3().windowStateClassic(), f3State);

    // Exactly one folder dialog is opened, with this title.
    QCOMPARE(p.boxes().folderTitles,
             QStringList{QStringLiteral("保存したいホルダーを選択してください。")});
    // The first box is the save's opening message; the last is the completion message.
    QCOMPARE(p.boxes().boxes.first().title, QStringLiteral("BMP形式保存"));
    QCOMPARE(p.lastBox(), QDir::toNativeSeparators(saved) + bmpDone);
    QCOMPARE(p.boxes().boxes.last().title, QStringLiteral("メッセージ"));
    // The name dialog opens once, shows the chosen folder, and offers the default compression of
    // 80.
    QCOMPARE(p.dialog.opened.size(), 1);
    QCOMPARE(p.dialog.opened[0].folderLabel, p.folder.path());
    QCOMPARE(p.dialog.opened[0].compression, QStringLiteral("80"));
    // The name dialog's form is no longer loaded once the save is done.
    QVERIFY(!p.program().loadedForm(8));
    // saveabort reads 1 after a completed save and 0 after the abandoned ones tested below.
    QCOMPARE(p.program().state().saveabort, std::int16_t(1));
}

// Selecting a picture draws a frame in the window, but the saved image must be the document
// without it.
void TestSheetSave::theSelectionIsFramedInTheWindowOnly()
{
    SavingProgram p;
    p.addPicture(2, {3600, 1500, 1500, 1200});
    Form2& form2 = p.program().form2();
    QVERIFY(QTest::qWaitForWindowExposed(&form2));
    SheetCanvas* canvas = form2.picture1();
    // The frame is drawn in the canvas palette's highlight colour, which the checks look for.
    const QColor ring = canvas->palette().color(QPalette::Highlight);
    // Whether the pixels just outside the middle of each side of picture n are the ring's,
    // in a picture of the sheet whose top left corner lies at `sheetAt`.
    const auto ringed = [&](const QImage& shot, QPoint sheetAt, int n) {
        // itemGeometry is in canvas coordinates. Translating by sheetAt places it in the image
        // being checked: the window's grab, or a saved image whose origin is the sheet's.
        const QRect picture = canvas->itemGeometry({SheetPart::Slot, n}).translated(sheetAt);
        const QPoint middle = picture.center();
        for (const QPoint outside :
             {QPoint(picture.left() - 1, middle.y()), QPoint(picture.right() + 1, middle.y()),
              QPoint(middle.x(), picture.top() - 1), QPoint(middle.x(), picture.bottom() + 1)})
            if (shot.pixelColor(outside) != ring)
                return false;
        return true;
    };
    // This is the canvas origin inside the window. The window's grab includes everything above and
    // left of the canvas.
    const QPoint sheetInWindow = canvas->mapTo(&form2, QPoint());
    // Before any selection, picture 1 has no frame.
    QVERIFY(!ringed(form2.grab().toImage(), sheetInWindow, 1));

    // A double click selects picture 1: the window frames it, and it alone.
    const QPoint onPicture =
        canvas->mapTo(&form2, canvas->itemGeometry({SheetPart::Slot, 1}).center());
    // The click position is in window coordinates because it is sent to the window's handle.
    QTest::mouseDClick(form2.windowHandle(), Qt::LeftButton, {}, onPicture);
    QCOMPARE(p.program().sheet().selection(), 1);
    // QTRY_VERIFY retries, since the repaint showing the frame may come after the click returns.
    QTRY_VERIFY(ringed(form2.grab().toImage(), sheetInWindow, 1));
    // Only the selected picture is framed; picture 2, laid beside it, is not.
    QVERIFY(!ringed(form2.grab().toImage(), sheetInWindow, 2));

    // The saved sheet is the document without the frame.
    p.save("albumsave1", {NameDialogScript::typeName(QStringLiteral("gazou7"))});
    const QImage bmp =
        QImage(p.path(QStringLiteral("gazou7.bmp")), "BMP").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!bmp.isNull());
    // The saved image starts at the sheet's corner, so no translation is needed.
    QVERIFY(!ringed(bmp, {}, 1));
    QVERIFY(bmp == SheetRenderer(p.program().sheet()).renderBand(0, bmp.height()));

    // Emptying the selection takes the frame away.
    p.program().sheet().setSelection(0);
    QTRY_VERIFY(!ringed(form2.grab().toImage(), sheetInWindow, 1));
}

void TestSheetSave::jpegAtTheChosenQualityReplacesTheBmp_data()
{
    // An empty compression leaves the dialog's "80" untouched. The row giving 150 expects quality
    // 100, so values above 100 are saved at 100.
    QTest::addColumn<QString>("compression"); // empty: left at "80"
    QTest::addColumn<int>("quality");
    QTest::newRow("compression left alone") << QString() << 80;
    QTest::newRow("30") << "30" << 30;
    QTest::newRow("100") << "100" << 100;
    QTest::newRow("150 is saved at 100") << "150" << 100;
}

void TestSheetSave::jpegAtTheChosenQualityReplacesTheBmp()
{
    QFETCH(QString, compression);
    QFETCH(int, quality);
    SavingProgram p;
    Form2& form2 = p.program().form2();

    // typeName fills in both the name box and the compression box.
    p.save("savejpg11", {NameDialogScript::typeName(QStringLiteral("gazou5"), compression)});

    QCOMPARE(p.boxes().boxes.first().title, QStringLiteral("JPG形式保存について"));
    QCOMPARE(p.lastBox(), jpgDone);
    // Only the JPEG remains, so the BMP the save wrote on the way was removed.
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("gazou5.jpg")});
    const QByteArray jpeg = test::fileBytes(p.path(QStringLiteral("gazou5.jpg")));
    // The quality is checked through the luminance quantization table written in the file,
    // compared with the table expected for that quality.
    QCOMPARE(test::luminanceTable(jpeg), test::expectedLuminanceTable(quality));
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    // The JPEG holds the whole sheet at its full pixel size.
    QCOMPARE(decoded.size(), p.sheetPixels());
    // The centre of image box 1 is compared within 20 per channel, allowing for JPEG's lossy
    // compression.
    const QColor centre = decoded.pixelColor(test::imagex(form2, 1)->geometry().center());
    QVERIFY2(qAbs(centre.red() - knownColour.red()) < 20 &&
                 qAbs(centre.green() - knownColour.green()) < 20 &&
                 qAbs(centre.blue() - knownColour.blue()) < 20,
             qPrintable(centre.name()));
}

// Rows beyond 32767 must be saved in place, neither lost, wrapped nor duplicated, in a JPEG taller
// than a signed 16-bit row number reaches.
void TestSheetSave::jpegOfASheetTallerThan32768Rows()
{
    SavingProgram p;
    SheetModel& model = p.program().sheet();
    // Narrow, to keep the test quick, and taller than a signed 16-bit row number reaches,
    // with pictures at the top, across row 32768 and at the very bottom.
    const QSize pixels(360, 40017);
    // Both sides are scaled by the X twips-per-pixel value, and the size is confirmed in pixels at
    // the check below.
    model.setSize(QSizeF(pixels) * model.scale().twipsPerPixelX);
    // Picture 2 starts at row 32728 and is 80 rows tall, so it spans rows 32728 to 32807, across
    // row 32768.
    p.addPicture(2, {1500, (32768 - 40) * 15.0, 1500, 1200});
    // Picture 3 starts 70 rows above the bottom and is 60 rows tall, ending 10 rows short of the
    // last row.
    p.addPicture(3, {3000, (pixels.height() - 70) * 15.0, 900, 900});
    QCOMPARE(p.sheetPixels(), pixels);
    // The scripted answers are set by hand here because the save is started from form1's menu
    // rather than through save().
    p.boxes().folders = {p.folder.path()};
    p.dialog.steps = {NameDialogScript::typeName(QStringLiteral("tall"), QStringLiteral("90"))};
    Form1& form1 = p.program().form1();
    // form1 is shown and exposed first so its menu can be operated.
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));

    QVERIFY(test::chooseMenuItem(p.program().form1(), QStringLiteral("savejpg11")));

    QCOMPARE(p.lastBox(), jpgDone);
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("tall.jpg")});
    const QImage decoded =
        QImage(p.path(QStringLiteral("tall.jpg")), "JPEG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(decoded.size(), pixels);
    const QImage rendered =
        SheetRenderer(model).renderBand(0, pixels.height()).convertToFormat(QImage::Format_RGB32);
    // Row by row the picture the renderer draws, within what JPEG keeps of it.
    qint64 difference = 0;
    int worstRow = -1;
    qint64 worstRowDifference = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* got = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        const auto* want = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        qint64 row = 0;
        for (int x = 0; x < pixels.width(); ++x) {
            row += qAbs(qRed(got[x]) - qRed(want[x])) + qAbs(qGreen(got[x]) - qGreen(want[x])) +
                   qAbs(qBlue(got[x]) - qBlue(want[x]));
        }
        difference += row;
        if (row > worstRowDifference) {
            worstRowDifference = row;
            worstRow = y;
        }
    }
    // The whole-image mean must stay under 1 level per channel, and the worst row's mean under 12.
    // A shifted or repeated band of rows would break the per-row bound even when the average stays
    // low.
    const double perChannel = double(difference) / (3.0 * pixels.width() * pixels.height());
    const double worstPerChannel = double(worstRowDifference) / (3.0 * pixels.width());
    QVERIFY2(perChannel < 1.0, qPrintable(QString::number(perChannel)));
    QVERIFY2(worstPerChannel < 12.0,
             qPrintable(QStringLiteral("row %1: %2").arg(worstRow).arg(worstPerChannel)));
    // Each picture's centre must be exactly the known colour in the rendering, and within 12 per
    // channel in the decoded JPEG. This covers the top, row 32768, and the bottom.
    for (int n = 1; n <= 3; ++n) {
        const QRectF place = model.slot(n)->place;
        const QPoint centre(int(place.center().x() / 15), int(place.center().y() / 15));
        QVERIFY2(rendered.pixelColor(centre) == knownColour, qPrintable(QString::number(n)));
        const QColor got = decoded.pixelColor(centre);
        QVERIFY2(qAbs(got.red() - knownColour.red()) < 12 &&
                     qAbs(got.green() - knownColour.green()) < 12 &&
                     qAbs(got.blue() - knownColour.blue()) < 12,
                 qPrintable(QString::number(n) + QLatin1Char(' ') + got.name()));
    }
}

void TestSheetSave::overwriteQuestionPerMatchingEntry_data()
{
    // Each row gives the save item, the files already present, the typed name, how many overwrite
    // questions are expected, and the folder's entries afterwards.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("BMP over gazou7.bmp")
        << "albumsave1" << QStringList{"gazou7.bmp"} << "gazou7" << 1 << QStringList{"gazou7.bmp"};
    // A name differing only in case is a different entry here. No question is asked and both files
    // end up side by side.
    QTest::newRow("BMP beside GAZOU7.BMP") << "albumsave1" << QStringList{"GAZOU7.BMP"} << "gazou7"
                                           << 0 << QStringList{"GAZOU7.BMP", "gazou7.bmp"};
    // Both the BMP and the JPEG of the name match, so the JPEG save asks twice. Only the JPEG is
    // left afterwards.
    QTest::newRow("JPEG over gazou5.bmp and gazou5.jpg")
        << "savejpg11" << QStringList{"gazou5.bmp", "gazou5.jpg"} << "gazou5" << 2
        << QStringList{"gazou5.jpg"};
    QTest::newRow("JPEG over gazou5.bmp")
        << "savejpg11" << QStringList{"gazou5.bmp"} << "gazou5" << 1 << QStringList{"gazou5.jpg"};
    QTest::newRow("JPEG beside gazou5.gif") << "savejpg11" << QStringList{"gazou5.gif"} << "gazou5"
                                            << 0 << QStringList{"gazou5.gif", "gazou5.jpg"};
}

void TestSheetSave::overwriteQuestionPerMatchingEntry()
{
    QFETCH(QString, item);
    QFETCH(QStringList, present);
    QFETCH(QString, typed);
    QFETCH(int, questions);
    QFETCH(QStringList, after);
    SavingProgram p;
    // Each earlier file gets distinct contents, so a later byte comparison shows which files were
    // left untouched.
    QHash<QString, QByteArray> before;
    for (const QString& name : present) {
        before[name] = "earlier " + name.toLatin1();
        QVERIFY(test::writeFileBytes(p.path(name), before[name]));
    }

    p.save(item.toLatin1().constData(), {NameDialogScript::typeName(typed)});

    const QString question = item == QLatin1String("albumsave1") ? bmpQuestion : jpgQuestion;
    // QStringList(questions, question) holds `questions` copies of the question text; zero copies
    // means no question was asked.
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList(questions, question));
    QCOMPARE(test::folderEntries(p.folder.path()), after);
    // The saved name holds the sheet; other names stay as they were.
    const QString written = typed + (item == QLatin1String("albumsave1") ? QStringLiteral(".bmp")
                                                                         : QStringLiteral(".jpg"));
    QVERIFY(after.contains(written));
    // The file at the written name must be a sheet-sized image. Every other entry must still hold
    // its earlier bytes.
    for (const QString& name : after) {
        if (name == written)
            QCOMPARE(QImage(p.path(name)).size(), p.sheetPixels());
        else
            QCOMPARE(test::fileBytes(p.path(name)), before[name]);
    }
}

// A name typed with the save's own extension, in any case, gets it once; another
// extension is part of the name.
void TestSheetSave::ownExtensionIsAddedOnce_data()
{
    // Each row gives the save item, the typed name, and the single entry expected afterwards. For
    // example, "album.PNG" gives "album.png", while "album.jpg" under the PNG save gives
    // "album.jpg.png".
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("PNG album.png") << "pngsave1"
                                   << "album.png"
                                   << "album.png";
    QTest::newRow("PNG album.PNG") << "pngsave1"
                                   << "album.PNG"
                                   << "album.png";
    QTest::newRow("PNG album.jpg") << "pngsave1"
                                   << "album.jpg"
                                   << "album.jpg.png";
    QTest::newRow("BMP album.Bmp") << "albumsave1"
                                   << "album.Bmp"
                                   << "album.bmp";
    QTest::newRow("JPEG album.jpg") << "savejpg11"
                                    << "album.jpg"
                                    << "album.jpg";
    QTest::newRow("PDF album.pdf") << "pdfsave1"
                                   << "album.pdf"
                                   << "album.pdf";
    QTest::newRow("sheet file album.kumi") << "docsave1"
                                           << "album.kumi"
                                           << "album.kumi";
}

void TestSheetSave::ownExtensionIsAddedOnce()
{
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    SavingProgram p;
    p.save(item.toLatin1().constData(), {NameDialogScript::typeName(typed)});
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{written});
    // A non-empty file shows the save wrote something at that name, not just created it.
    QVERIFY(QFileInfo(p.path(written)).size() > 0);
}

void TestSheetSave::cancelShowsTheDialogAgainFreshlyLoaded_data()
{
    // An empty secondName makes the second dialog close. Otherwise the second dialog saves under
    // that name.
    QTest::addColumn<QString>("secondName"); // empty: the second dialog is closed
    QTest::newRow("then closed") << QString();
    QTest::newRow("then another name") << "gazou8";
}

void TestSheetSave::cancelShowsTheDialogAgainFreshlyLoaded()
{
    QFETCH(QString, secondName);
    SavingProgram p;
    const QByteArray earlier = test::fileBytes(
        test::writePicture(p.folder.path(), QStringLiteral("gazou7.bmp"), QSize(10, 10)));
    // Answers are used in order: OK to the opening message, then Cancel to the overwrite question.
    p.boxes().answers = {answerOk, answerCancel};

    // The first dialog types gazou7 at compression 50. The question is refused, and the dialog
    // must open again.
    p.save("albumsave1",
           {NameDialogScript::typeName(QStringLiteral("gazou7"), QStringLiteral("50")),
            secondName.isEmpty() ? NameDialogScript::closeDialog()
                                 : NameDialogScript::typeName(secondName)});

    QCOMPARE(p.dialog.opened.size(), 2);
    // The reopened dialog is loaded fresh: an empty name box, compression back at 80, and a list
    // that shows the earlier file.
    QCOMPARE(p.dialog.opened[1].nameBox, QString());
    QCOMPARE(p.dialog.opened[1].compression, QStringLiteral("80"));
    QCOMPARE(p.dialog.opened[1].entries, QStringList{QStringLiteral("gazou7.bmp")});
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList{bmpQuestion});
    // After the refusal the earlier file keeps its bytes, in both rows.
    QCOMPARE(test::fileBytes(p.path(QStringLiteral("gazou7.bmp"))), earlier);
    if (secondName.isEmpty()) {
        // Closing the second dialog adds no message, so only two boxes were shown.
        QCOMPARE(p.boxes().boxes.size(), 2); // the opening message and the question only
        QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("gazou7.bmp")});
        // saveabort is 0 when the save ends without writing.
        QCOMPARE(p.program().state().saveabort, std::int16_t(0));
    } else {
        QCOMPARE(test::folderEntries(p.folder.path()),
                 (QStringList{QStringLiteral("gazou7.bmp"), QStringLiteral("gazou8.bmp")}));
        QCOMPARE(p.lastBox(),
                 QDir::toNativeSeparators(p.path(QStringLiteral("gazou8.bmp"))) + bmpDone);
    }
}

void TestSheetSave::abandonedSavesWriteNothing_data()
{
    // Each row gives the save item, how the folder dialog is answered, what goes in the name box,
    // the expected message, and whether the name is pasted instead of typed.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("chosen");  // "-": the folder dialog is cancelled; empty: the folder
    QTest::addColumn<QString>("typed");   // "-": the name dialog is closed
    QTest::addColumn<QString>("message"); // empty: none after the opening message
    QTest::addColumn<bool>("pasted");     // the name comes from the clipboard
    QTest::newRow("folder dialog cancelled") << "albumsave1"
                                             << "-"
                                             << "gazou7" << cancelledText << false;
    // An empty name ends with the cancelled message rather than the invalid one.
    QTest::newRow("empty name") << "albumsave1"
                                << ""
                                << "" << cancelledText << false;
    // Closing the name dialog ends the save with no further message.
    QTest::newRow("name dialog closed") << "savejpg11"
                                        << ""
                                        << "-" << QString() << false;
    // A separator, a step up out of the folder, or the name ".." are all refused. The emptiness
    // checks at the end also show nothing was written in sub or beside inner.
    QTest::newRow("name with a separator") << "albumsave1"
                                           << ""
                                           << "sub/gazou7" << invalidText << false;
    QTest::newRow("name leading out of the folder") << "savejpg11"
                                                    << ""
                                                    << "../gazou5" << invalidText << false;
    QTest::newRow("name \"..\"") << "albumsave1"
                                 << ""
                                 << ".." << invalidText << false;
    // This chosen folder does not exist inside inner, so the save is refused with the invalid
    // message.
    QTest::newRow("folder not found") << "albumsave1"
                                      << "missing"
                                      << "gazou7" << invalidText << false;
    // A name copied from elsewhere can bring what no key types.
    QTest::newRow("pasted NUL") << "albumsave1"
                                << ""
                                << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                << invalidText << true;
    QTest::newRow("pasted line feed") << "savejpg11"
                                      << ""
                                      << "gazou5\n"
                                      << invalidText << true;
    QTest::newRow("pasted tab") << "albumsave1"
                                << ""
                                << "gazou\t7" << invalidText << true;
    // With ".bmp" and the temporary file's suffix, 245 letters pass 255 bytes.
    QTest::newRow("name too long for the volume")
        << "albumsave1"
        << "" << QString(245, u'a') << invalidText << true;
    // The JPEG save writes a BMP of the typed name first, so 250 letters are refused even though
    // the ".jpg" name alone might fit.
    QTest::newRow("name too long for the JPEG save's temporary BMP")
        << "savejpg11"
        << "" << QString(250, u'a') << invalidText << true;
}

void TestSheetSave::abandonedSavesWriteNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, pasted);
    SavingProgram p;
    // The save folder lies inside the temporary folder, so that a name leading out of it
    // would show there.
    QVERIFY(QDir(p.folder.path()).mkpath(QStringLiteral("inner/sub")));
    // inner is the folder the save is pointed at in the rows that choose one. A name such as
    // "../gazou5" would land in the test folder beside it.
    const QString inner = p.path(QStringLiteral("inner"));

    // The step closes the dialog for "-", pastes the name for pasted rows, and otherwise types it.
    const NameDialogScript::Step step = typed == QLatin1String("-")
                                            ? NameDialogScript::closeDialog()
                                        : pasted ? NameDialogScript::pasteName(typed)
                                                 : NameDialogScript::typeName(typed);
    // When the folder dialog is cancelled, boxes().folders is not set as save() would set it. The
    // name dialog is then expected never to open.
    if (chosen == QLatin1String("-")) {
        p.dialog.steps = {step};
        QVERIFY(test::chooseOperationItem(p.program(), item));
        QCOMPARE(p.dialog.opened.size(), 0);
    } else {
        // An empty chosen value means inner itself; any other value names a folder inside inner.
        p.save(item.toLatin1().constData(), {step},
               chosen.isEmpty() ? inner : QDir(inner).filePath(chosen));
        QCOMPARE(p.dialog.opened.size(), 1);
    }

    // One box means only the opening message was shown; two mean it was followed by the row's
    // message.
    QCOMPARE(p.boxes().boxes.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(p.lastBox(), message);
        QCOMPARE(p.boxes().boxes.last().title, QStringLiteral("メッセージ"));
    }
    // These three checks together show nothing was written anywhere: the test folder holds only
    // inner, inner holds only sub, and sub is empty.
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("inner")});
    QCOMPARE(test::folderEntries(inner), QStringList{QStringLiteral("sub")});
    QVERIFY(test::folderEntries(QDir(inner).filePath(QStringLiteral("sub"))).isEmpty());
    // saveabort stays 0 for every abandoned save.
    QCOMPARE(p.program().state().saveabort, std::int16_t(0));
}

void TestSheetSave::failedWritesSayTheSaveStopped_data()
{
    QTest::addColumn<QString>("folder"); // empty: the temporary folder
    // Running as root, permissions do not stop a write: the failures are real ones of
    // another kind, a folder where the file should go and a file system that takes none.
    QTest::newRow("target name is an existing folder") << QString();
    // /proc is the file system that takes no new file.
    QTest::newRow("read-only file system") << "/proc";
}

void TestSheetSave::failedWritesSayTheSaveStopped()
{
    QFETCH(QString, folder);
    SavingProgram p;
    // A folder named gazou7.bmp sits in the test folder. In the first row it is exactly where the
    // save would write.
    QVERIFY(QDir(p.folder.path()).mkdir(QStringLiteral("gazou7.bmp")));
    const QString target = folder.isEmpty() ? p.folder.path() : folder;

    p.save("albumsave1", {NameDialogScript::typeName(QStringLiteral("gazou7"))}, target);

    // No overwrite question is asked even though an entry of the name exists, because it is a
    // folder.
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList());
    QCOMPARE(p.lastBox(), invalidText);
    // The folder at the name is left as a folder. The target holds no file of the name, so nothing
    // was written in either row.
    QVERIFY(QFileInfo(p.path(QStringLiteral("gazou7.bmp"))).isDir());
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("gazou7.bmp")});
    QVERIFY(!QFileInfo(QDir(target).filePath(QStringLiteral("gazou7.bmp"))).isFile());
}

void TestSheetSave::failedConversionsLeaveTheBmp_data()
{
    // This is the message expected when the conversion from BMP to JPEG fails.
    QTest::addColumn<QString>("message");
    QTest::newRow("conversion fails") << QStringLiteral("エラーが発生しました。");
}

void TestSheetSave::failedConversionsLeaveTheBmp()
{
    QFETCH(QString, message);
    SavingProgram p;
    // The JPEG name is a link to a file on a volume with no room left: the converter cannot
    // write beside it. (A folder at the name is refused before anything is written.)
    const auto full = test::MountedVolume::smallTmpfs(64 * 1024);
    if (!full->mounted())
        QSKIP(qPrintable(full->skipReason()));
    const QString earlier = full->filePath(QStringLiteral("earlier.jpg"));
    QVERIFY(test::writeFileBytes(earlier, "the earlier file"));
    // Fills what is left of the volume; the write comes short.
    test::writeFileBytes(full->filePath(QStringLiteral("filler")), QByteArray(256 * 1024, 'x'));
    // The JPEG's name in the save folder is a link to the file on the full volume.
    QVERIFY(QFile::link(earlier, p.path(QStringLiteral("gazou5.jpg"))));

    p.save("savejpg11", {NameDialogScript::typeName(QStringLiteral("gazou5"))});

    QCOMPARE(p.lastBox(), message);
    // The BMP written on the way is kept whole at the sheet's size when the conversion fails.
    QCOMPARE(QImage(p.path(QStringLiteral("gazou5.bmp")), "BMP").size(), p.sheetPixels());
    // The link is still a link, and the file it points to keeps its bytes.
    QVERIFY(QFileInfo(p.path(QStringLiteral("gazou5.jpg"))).isSymLink());
    QCOMPARE(test::fileBytes(earlier), QByteArray("the earlier file"));
    QCOMPARE(test::folderEntries(p.folder.path()),
             (QStringList{QStringLiteral("gazou5.bmp"), QStringLiteral("gazou5.jpg")}));
}

void TestSheetSave::jpegSaveChecksBeforeWritingAnything_data()
{
    // Each row gives the compression typed, whether the converter library can be found, the sheet
    // size to set (an invalid size keeps the start-up sheet), and the text the last box must
    // contain.
    QTest::addColumn<QString>("compression");
    QTest::addColumn<bool>("converterPresent");
    QTest::addColumn<QSize>("sheetPixels"); // empty: as start-up made it, in a narrow window
    QTest::addColumn<QString>("message");
    const QSize asMade;
    // These rows cover a missing converter, a quality that does not fit in a byte, a non-numeric
    // compression, and a fractional one. Each expects the invalid message before anything is
    // written.
    QTest::newRow("converter library missing") << "80" << false << asMade << invalidText;
    QTest::newRow("quality beyond one byte") << "256" << true << asMade << invalidText;
    QTest::newRow("compression no number") << "abc" << true << asMade << invalidText;
    QTest::newRow("compression a fraction") << "80.5" << true << asMade << invalidText;
    QTest::newRow("sheet taller than a JPEG can be")
        << "80" << true << QSize(1017, 65501)
        << QStringLiteral("JPG形式の上限（65535ピクセル）を超えるため");
    QTest::newRow("sheet wider than a JPEG can be")
        << "80" << true << QSize(65536, 700)
        << QStringLiteral("JPG形式の上限（65535ピクセル）を超えるため");
}

void TestSheetSave::jpegSaveChecksBeforeWritingAnything()
{
    QFETCH(QString, compression);
    QFETCH(bool, converterPresent);
    QFETCH(QSize, sheetPixels);
    QFETCH(QString, message);
    SavingProgram p;
    QTemporaryDir empty;
    // The converter is pointed at an empty folder, so it finds no library there.
    if (!converterPresent)
        SheetSave::of(p.program())->converter().setFolder(empty.path());
    // The sheet is resized in twips using the X twips-per-pixel value, so its pixel size is the
    // row's size.
    if (sheetPixels.isValid()) {
        // The save holds the whole sheet, whatever the window shows.
        const double twips = p.program().sheet().scale().twipsPerPixelX;
        p.program().sheet().setSize(QSizeF(sheetPixels) * twips);
    }
    // An earlier JPEG of the name makes the save ask its question before the checks. Its bytes
    // show it was not touched afterwards.
    const QByteArray earlier = test::fileBytes(
        test::writePicture(p.folder.path(), QStringLiteral("gazou5.jpg"), QSize(30, 20)));

    p.save("savejpg11", {NameDialogScript::typeName(QStringLiteral("gazou5"), compression)});

    // The earlier file was agreed to be replaced, but nothing was written at all.
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList{jpgQuestion});
    QVERIFY2(p.lastBox().contains(message), qPrintable(p.lastBox()));
    QCOMPARE(p.boxes().boxes.last().title, QStringLiteral("メッセージ"));
    if (!sheetPixels.isValid()) {
        // The rows that keep the start-up sheet must end with the invalid message exactly. The
        // size rows only need to contain their texts.
        QCOMPARE(p.lastBox(), invalidText);
    } else {
        // The message tells the sheet's size and the way that does save it.
        QVERIFY(p.lastBox().contains(
            QStringLiteral("%1 × 高さ %2").arg(sheetPixels.width()).arg(sheetPixels.height())));
        QVERIFY(p.lastBox().contains(QStringLiteral("「保存（組写真Bmp形式）」")));
    }
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("gazou5.jpg")});
    QCOMPARE(test::fileBytes(p.path(QStringLiteral("gazou5.jpg"))), earlier);
    // form1 is not left minimized when the save stops at its checks.
    QVERIFY(p.program().form1().windowStateClassic() != stateMinimized);
}

void TestSheetSave::filesOfTheNameAskEvenWithoutAnEntry_data()
{
    // onFat mounts a case-insensitive FAT volume; otherwise the test folder is used. Hidden names
    // start with a dot.
    QTest::addColumn<bool>("onFat"); // else an ordinary folder
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("present"); // the earlier file
    QTest::addColumn<QString>("typed");
    // When accepted is true, the question is answered OK. Otherwise it is answered Cancel, and the
    // reopened dialog is closed.
    QTest::addColumn<bool>("accepted"); // OK to the question; else Cancel, then closing
    QTest::addColumn<QString>("saved"); // the saved file's name, compared without case
    QTest::newRow("FAT: BMP save beside GAZOU7.BMP, cancelled") << true << "albumsave1"
                                                                << "GAZOU7.BMP"
                                                                << "gazou7" << false << "";
    QTest::newRow("FAT: BMP save beside GAZOU7.BMP, accepted") << true << "albumsave1"
                                                               << "GAZOU7.BMP"
                                                               << "gazou7" << true << "gazou7.bmp";
    QTest::newRow("FAT: JPEG save beside GAZOU5.BMP, cancelled") << true << "savejpg11"
                                                                 << "GAZOU5.BMP"
                                                                 << "gazou5" << false << "";
    QTest::newRow("FAT: JPEG save beside GAZOU5.BMP, accepted") << true << "savejpg11"
                                                                << "GAZOU5.BMP"
                                                                << "gazou5" << true << "gazou5.jpg";
    QTest::newRow("FAT: JPEG save beside Gazou5.Jpg, cancelled") << true << "savejpg11"
                                                                 << "Gazou5.Jpg"
                                                                 << "gazou5" << false << "";
    QTest::newRow("hidden name, BMP save, cancelled") << false << "albumsave1"
                                                      << ".gazou7.bmp"
                                                      << ".gazou7" << false << "";
    QTest::newRow("hidden temporary BMP of the JPEG save, cancelled") << false << "savejpg11"
                                                                      << ".gazou5.bmp"
                                                                      << ".gazou5" << false << "";
    QTest::newRow("hidden name, JPEG save, accepted") << false << "savejpg11"
                                                      << ".gazou5.jpg"
                                                      << ".gazou5" << true << ".gazou5.jpg";
}

void TestSheetSave::filesOfTheNameAskEvenWithoutAnEntry()
{
    QFETCH(bool, onFat);
    QFETCH(QString, item);
    QFETCH(QString, present);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, saved);
    // The volume is held for the whole test, so it stays mounted while the program saves onto it.
    std::unique_ptr<test::MountedVolume> fat;
    if (onFat) {
        fat = test::MountedVolume::caseInsensitiveFat();
        if (!fat->mounted())
            QSKIP(qPrintable(fat->skipReason()));
    }
    SavingProgram p;
    const QString folder = onFat ? fat->path() : p.folder.path();
    const QByteArray earlier =
        test::fileBytes(test::writePicture(folder, present, QSize(30, 20), QColor(10, 200, 10)));
    QVERIFY(!earlier.isEmpty());
    // Answers go OK to the opening message, then OK or Cancel to the question.
    p.boxes().answers = {answerOk, accepted ? answerOk : answerCancel};

    // The second step closes the dialog if it opens again after a refusal. On acceptance it is not
    // reached.
    p.save(item.toLatin1().constData(),
           {NameDialogScript::typeName(typed), NameDialogScript::closeDialog()}, folder);

    const QString question = item == QLatin1String("albumsave1") ? bmpQuestion : jpgQuestion;
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList{question});
    const QStringList after = test::folderEntries(folder);
    if (!accepted) {
        // The dialog came again and was closed: nothing written, the file byte for byte.
        QCOMPARE(p.dialog.opened.size(), 2);
        QCOMPARE(after, QStringList{present});
        QCOMPARE(test::fileBytes(QDir(folder).filePath(present)), earlier);
        return;
    }
    // The one file of the name now holds the sheet; the JPEG save's BMP is gone.
    QCOMPARE(after.size(), 1);
    QCOMPARE(after[0].toLower(), saved.toLower());
    QCOMPARE(QImage(QDir(folder).filePath(after[0])).size(), p.sheetPixels());
}

void TestSheetSave::aFullVolumeKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("earlierName");
    // The room is 0 for none, 1 for one page less than the BMP needs, and 2 for the BMP's pages.
    QTest::addColumn<int>("room"); // 0: none; 1: the BMP but its last bytes; 2: the BMP only
    QTest::newRow("BMP save, no room") << "albumsave1"
                                       << "gazou7.bmp" << 0;
    QTest::newRow("BMP save, room for all but the last bytes") << "albumsave1"
                                                               << "gazou7.bmp" << 1;
    QTest::newRow("JPEG save, no room") << "savejpg11"
                                        << "gazou5.jpg" << 0;
    QTest::newRow("JPEG save, room for all of the BMP but the last bytes") << "savejpg11"
                                                                           << "gazou5.jpg" << 1;
    QTest::newRow("JPEG save, room for the BMP but not the JPEG") << "savejpg11"
                                                                  << "gazou5.jpg" << 2;
}

void TestSheetSave::aFullVolumeKeepsTheEarlierFile()
{
    QFETCH(QString, item);
    QFETCH(QString, earlierName);
    QFETCH(int, room);
    // Room for the whole sheet of the screen as a BMP, its JPEG and what fills the rest.
    const auto volume = test::MountedVolume::smallTmpfs(4 * 1024 * 1024);
    if (!volume->mounted())
        QSKIP(qPrintable(volume->skipReason()));
    SavingProgram p;
    const QByteArray earlier =
        test::fileBytes(test::writePicture(volume->path(), earlierName, QSize(64, 48)));
    // The size of the sheet's BMP file, and the room it takes in whole pages.
    QBuffer bmp;
    QVERIFY(bmp.open(QIODevice::WriteOnly));
    QVERIFY(QImage(p.sheetPixels(), QImage::Format_RGB32).save(&bmp, "BMP"));
    const qint64 page = 4096;
    const qint64 bmpPages = (bmp.size() + page - 1) / page;
    // The volume is filled so that the row's room is left: none, one page less than the BMP, or
    // exactly the BMP's pages.
    test::fillVolume(volume->path(), room == 0 ? 0 : (room == 1 ? bmpPages - 1 : bmpPages) * page);
    // The entries are taken after the fill, so a refused save must leave exactly these, with no
    // partial file.
    const QStringList before = test::folderEntries(volume->path());

    // chopped(4) drops the four-character extension, so "gazou7.bmp" is typed as "gazou7".
    p.save(item.toLatin1().constData(), {NameDialogScript::typeName(earlierName.chopped(4))},
           volume->path());

    // The earlier file makes the save ask once in every row. Its bytes must survive every row.
    QCOMPARE(p.boxTexts(QStringLiteral("確認")).size(), 1);
    QCOMPARE(test::fileBytes(volume->filePath(earlierName)), earlier);
    if (room < 2) {
        QCOMPARE(p.lastBox(), invalidText);
        QCOMPARE(test::folderEntries(volume->path()), before);
        return;
    }
    // The conversion failed: its message, and the whole BMP left in place.
    QCOMPARE(p.lastBox(), QStringLiteral("エラーが発生しました。"));
    QCOMPARE(test::folderEntries(volume->path()),
             (QStringList{"filler", "gazou5.bmp", "gazou5.jpg"}));
    QCOMPARE(QImage(volume->filePath(QStringLiteral("gazou5.bmp")), "BMP").size(), p.sheetPixels());
}

// A link at the BMP's name must be replaced, not written through. The file it points to must stay
// as it was.
void TestSheetSave::theJpegSaveNeverWritesThroughALinkAtItsBmpName()
{
    SavingProgram p;
    QTemporaryDir elsewhere;
    const QString victim =
        test::writePicture(elsewhere.path(), QStringLiteral("keep.bmp"), QSize(30, 20));
    const QByteArray victimBytes = test::fileBytes(victim);
    // The link in the save folder points to a picture in another temporary folder.
    QVERIFY(QFile::link(victim, p.path(QStringLiteral("gazou5.bmp"))));

    p.save("savejpg11", {NameDialogScript::typeName(QStringLiteral("gazou5"))});

    // Asked about the name and agreed; the link went with the scratch BMP, the file it
    // pointed to is as it was.
    QCOMPARE(p.boxTexts(QStringLiteral("確認")), QStringList{jpgQuestion});
    QCOMPARE(p.lastBox(), jpgDone);
    // The link is gone along with the scratch BMP, so only the JPEG remains.
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{QStringLiteral("gazou5.jpg")});
    QCOMPARE(test::fileBytes(victim), victimBytes);
}

void TestSheetSave::theLongestNameTheVolumeTakesIsSaved_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("extension");
    // 244 letters, ".bmp" and the temporary file's suffix make 255 bytes.
    QTest::newRow("BMP save") << "albumsave1"
                              << ".bmp";
    QTest::newRow("JPEG save") << "savejpg11"
                               << ".jpg";
}

void TestSheetSave::theLongestNameTheVolumeTakesIsSaved()
{
    QFETCH(QString, item);
    QFETCH(QString, extension);
    SavingProgram p;
    // nameLimitOf gives the longest name the folder's volume takes. The test runs only where that
    // is 255 bytes.
    if (nameLimitOf(p.folder.path()) != 255)
        QSKIP("the temporary folder's volume does not take names of 255 bytes");
    // 244 letters is the longest name both saves accept. The abandoned-save rows show that 245
    // letters are refused by the BMP save.
    const QString typed(244, u'g');

    p.save(item.toLatin1().constData(), {NameDialogScript::pasteName(typed)});

    // The single entry is the full name with the save's own extension, holding a sheet-sized
    // image.
    QCOMPARE(test::folderEntries(p.folder.path()), QStringList{typed + extension});
    QCOMPARE(QImage(p.path(typed + extension)).size(), p.sheetPixels());
}

void TestSheetSave::listClickPutsTheNameUpToTheFirstDot()
{
    SavingProgram p;
    // The folder holds two pictures and a text file, so the list can be checked for what it shows
    // and in what order.
    test::writePicture(p.folder.path(), QStringLiteral("photo.2004.jpg"), QSize(8, 8));
    test::writePicture(p.folder.path(), QStringLiteral("a.bmp"), QSize(8, 8));
    QVERIFY(test::writeFileBytes(p.path(QStringLiteral("notes.txt")), "not a picture"));
    QString nameAfterClick;
    // This step receives the name dialog. It clicks the photo.2004.jpg entry if it is listed,
    // records what the name box then holds, and clicks command1, which goes on with the save.
    const auto clickPhoto = [&nameAfterClick](Form8& dialog) {
        QListWidget* list = dialog.file1();
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("photo.2004.jpg"), Qt::MatchExactly);
        if (!found.isEmpty())
            test::clickOn(list->viewport(), list->visualItemRect(found[0]).center());
        nameAfterClick = dialog.text1()->text();
        test::clickOn(dialog.command1());
    };

    p.save("albumsave1", {clickPhoto});

    // The list shows the two pictures in name order, without the text file.
    QCOMPARE(p.dialog.opened[0].entries,
             (QStringList{QStringLiteral("a.bmp"), QStringLiteral("photo.2004.jpg")}));
    // The click puts the name up to the first dot, so "photo.2004.jpg" gives "photo". The save
    // then writes photo.bmp.
    QCOMPARE(nameAfterClick, QStringLiteral("photo"));
    QVERIFY(QFileInfo::exists(p.path(QStringLiteral("photo.bmp"))));
}

// This runs every slot of the test class with the given command line. It returns QTest::qExec's
// result, which is 0 only when all tests pass.
int runSheetSaveTests(int argc, char** argv)
{
    TestSheetSave tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_sheetsave.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/settingsfile.h"
#include "browse/filelist.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/colors.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

// A started program and a folder of pictures to lay from.
struct Sheet : test::ProgramFixture
{
    // The default size is 4:3, the shape of the 4800 x 3600 slots, so the set size and
    // proportional widths agree.
    QString picture(const QString& name, QSize size = {576, 432})
    {
        return test::writePicture(dir.path(), name, size);
    }
    // Native separators, as the paths held in the state are compared with it.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir.filePath(name)); }
    void lay(const QStringList& names) { test::layFiles(program(), dir.path(), names); }
    // A slot's place and size in twips.
    TwipsRect slot(int n) { return twipsGeometry(test::imagex(form2(), n)); }
};

std::unique_ptr<Sheet> newSheet()
{
    return std::make_unique<Sheet>();
}

// Marks a JPEG file as stored turned: orientation 6, to be shown turned a quarter clockwise.
bool markTurnedClockwise(const QString& path)
{
    // ReadWrite so the same handle can read the file and then rewrite it.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +
                            QByteArray(4, '\0');
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes as well as the body.
    const int length = body.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    // The length is stored big-endian: high byte first, then low byte.
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(body);
    // Offset 2 is right after the two-byte start-of-image marker, so the new segment comes first.
    bytes.insert(2, segment);
    // Written from the start; the new content is longer than the old, so nothing of the old file
    // is left past its end.
    file.seek(0);
    // True only when every byte was written.
    return file.write(bytes) == bytes.size();
}

// Names stem1.jpg to stemN.jpg with both ends included; empty when from is past to.
QStringList names(const QString& stem, int from, int to)
{
    QStringList result;
    for (int i = from; i <= to; ++i)
        result << QStringLiteral("%1%2.jpg").arg(stem).arg(i);
    return result;
}

} // namespace

class TestLayoutStep : public QObject
{
    Q_OBJECT
private slots:
    void laysRowsAtTheFiguresOfTheSheet();
    void command7LaysTheSelectedFilesInListOrder();
    void captionOfEachKind_data();
    void captionOfEachKind();
    void numbersGoOnAfterErasedGaps();
    void proportionalWidths();
    void turnedPhotoLiesUpright();
    void previewConfirmation_data();
    void previewConfirmation();
    void unreadableFilesAreSkippedAndListed();
    void sizeBoxWithoutAPositiveNumberStops_data();
    void sizeBoxWithoutAPositiveNumberStops();
    void nothingSelectedLaysNothing();
    void nextPictureFollowsTheDraggedLastSlot();
    void firstPictureWiderThanTheSheet();
    void wrapsOnlyPastTheSheetWidth_data();
    void wrapsOnlyPastTheSheetWidth();
    void albumTitleComesUpAfterACaptionedPicture_data();
    void albumTitleComesUpAfterACaptionedPicture();
    void sheetWindowEndsInTheNormalState();
    void picturePathsGrowPastOneHundred();
    void pictureSizeMenu_data();
    void pictureSizeMenu();
    void sheetWidthMenu_data();
    void sheetWidthMenu();
    void spacingMenu();
    void pictureFrameMenu();
    void checkMarkRule();
};

// Four 4:3 pictures at the set width of 4800 x 3600: three fit in the first row and the fourth
// wraps.
void TestLayoutStep::laysRowsAtTheFiguresOfTheSheet()
{
    auto sheet = newSheet();
    QVERIFY(sheet->started->started);
    // m221(1) sets kankaku to 1, so every slot takes the set width.
    QVERIFY(sheet->choose(QStringLiteral("m221(1)")));
    QCOMPARE(sheet->state().kankaku, 1);
    test::setCaptionKind(sheet->program(), 1);
    for (const QString& name : names(QStringLiteral("gazou"), 1, 4))
        sheet->picture(name);

    sheet->lay({QStringLiteral("gazou1.jpg")});
    QCOMPARE(sheet->state().maxid, 1);
    // The first slot opens the sheet at 210,720.
    QCOMPARE(sheet->slot(1), (TwipsRect{210, 720, 4800, 3600}));
    const TwipsRect caption = twipsGeometry(test::labelx(sheet->form2(), 1));
    QCOMPARE(caption.left, 210.0);
    // The caption sits 280 twips above its slot (720 - 280 = 440).
    QCOMPARE(caption.top, 440.0);
    QCOMPARE(test::labelx(sheet->form2(), 1)->caption(), QStringLiteral("gazou1.jpg"));
    QVERIFY(test::labelx(sheet->form2(), 1)->isVisible());
    QCOMPARE(twipsGeometry(sheet->form2().picture1()).height, 10520.0);

    sheet->lay(names(QStringLiteral("gazou"), 2, 4));
    QCOMPARE(sheet->state().maxid, 4);
    // Each slot starts 120 twips past the one before: 210 + 4800 + 120 = 5130, and 5130 + 4800 +
    // 120 = 10050.
    QCOMPARE(sheet->slot(2), (TwipsRect{5130, 720, 4800, 3600}));
    QCOMPARE(sheet->slot(3), (TwipsRect{10050, 720, 4800, 3600}));
    // The fourth slot wraps to a new row at the left, 350 below the first row's bottom: 4320 + 350
    // = 4670.
    QCOMPARE(sheet->slot(4), (TwipsRect{210, 4670, 4800, 3600}));
    // maxtop is the first row's bottom: 720 + 3600.
    QCOMPARE(sheet->state().maxtop, 4320.0);
    QCOMPARE(twipsGeometry(sheet->form2().picture1()).height, 9270.0);

    for (int n = 1; n <= 4; ++n) {
        const test::SheetPiece slot = test::imagex(sheet->form2(), n);
        QVERIFY(slot->isVisible());
        // Only a bitmap of the slot's own size is kept.
        QCOMPARE(slot->picture().size(), QSize(320, 240));
        QCOMPARE(sheet->state().picpath(n), sheet->path(QStringLiteral("gazou%1.jpg").arg(n)));
        QCOMPARE(slot->accessibleName(), QStringLiteral("%1 gazou%1.jpg").arg(n));
        QCOMPARE(test::labelx(sheet->form2(), n)->accessibleName(),
                 QStringLiteral("gazou%1.jpg").arg(n));
        // Captions read in the button text colour, from their left edge.
        QCOMPARE(toQColor(test::labelx(sheet->form2(), n)->foreColour()), QColor(Qt::black));
    }
    // fname holds the folder the pictures came from.
    QCOMPARE(sheet->state().fname, QDir::toNativeSeparators(sheet->dir.path()));
    Form1& f1 = sheet->form1();
    // Label5 shows the separator and the last file's name, Label6 its full path and Label7 the
    // count.
    QCOMPARE(f1.label(QStringLiteral("Label5"))->caption(),
             QDir::separator() + QStringLiteral("gazou4.jpg"));
    const TwipsRect label4 = twipsGeometry(f1.label(QStringLiteral("Label4")));
    const TwipsRect label5 = twipsGeometry(f1.label(QStringLiteral("Label5")));
    // Label5 begins where Label4 ends, at the same height.
    QCOMPARE(label5.left, label4.left + label4.width);
    QCOMPARE(label5.height, label4.height);
    QCOMPARE(f1.label(QStringLiteral("Label6"))->caption(),
             sheet->path(QStringLiteral("gazou4.jpg")));
    QCOMPARE(f1.label(QStringLiteral("Label7"))->caption(), QStringLiteral("4"));
    QVERIFY(sheet->form2().isVisible());
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

void TestLayoutStep::command7LaysTheSelectedFilesInListOrder()
{
    auto sheet = newSheet();
    for (const QString& name : names(QStringLiteral("k"), 1, 4))
        sheet->picture(name);
    FileList* files = sheet->form1().file1();
    // The list must show the folder before files in it can be selected.
    QVERIFY(files->setFolder(sheet->dir.path()));
    // Chosen out of order; laid in the list's order.
    for (const QString& name : {QStringLiteral("k4.jpg"), QStringLiteral("k2.jpg")}) {
        const auto found = files->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found.first()->setSelected(true);
    }
    sheet->form1().show();
    test::clickOn(sheet->form1().button(QStringLiteral("Command7")));
    // The click starts the layout; the test waits for it to finish before checking.
    QVERIFY(test::waitForComposer(sheet->program()));
    QCOMPARE(sheet->state().maxid, 2);
    QCOMPARE(sheet->state().picpath(1), sheet->path(QStringLiteral("k2.jpg")));
    QCOMPARE(sheet->state().picpath(2), sheet->path(QStringLiteral("k4.jpg")));
    QVERIFY(sheet->form2().isVisible());
}

void TestLayoutStep::captionOfEachKind_data()
{
    QTest::addColumn<int>("labelno");
    QTest::addColumn<QTime>("written");
    // Caption kinds 1 to 5 against the text each one should give.
    QTest::addColumn<QString>("expected"); // "<path>" stands for the full path
    const QTime morning(9, 7, 3);
    QTest::newRow("1: file name") << 1 << morning << "shashin.bmp";
    QTest::newRow("2: folder and file name") << 2 << morning << "<path>";
    // Date as year/month/day, hour without a leading zero.
    QTest::newRow("3: date and time") << 3 << morning << "2024/03/05 9:07:03";
    // A file written exactly at midnight shows only the date.
    QTest::newRow("3: written at midnight") << 3 << QTime(0, 0) << "2024/03/05";
    // 30054 bytes shown as thousands with three decimals, after two spaces.
    QTest::newRow("4: size") << 4 << morning << "  30.054Kb";
    // Number captions read as given, letter N then the digit zero.
    QTest::newRow("5: picture number") << 5 << morning << "  N0. 1";
}

void TestLayoutStep::captionOfEachKind()
{
    QFETCH(int, labelno);
    QFETCH(QTime, written);
    QFETCH(QString, expected);
    auto sheet = newSheet();
    // 100 x 100 pixels at 24 bits: 54 header bytes and 100 rows of 300.
    const QString file = sheet->picture(QStringLiteral("shashin.bmp"), {100, 100});
    // 54 + 100 × 300 = 30054.
    QCOMPARE(QFileInfo(file).size(), 30054);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Fixes the written time, so the date caption is known; the block closes the file before
        // it is laid.
        QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 5), written),
                              QFileDevice::FileModificationTime));
    }
    test::setCaptionKind(sheet->program(), labelno);
    LayoutSettings settings = sheet->program().settingsInForce();
    // values[3] and values[4] move the caption from the slot's left and top edges, checked at the
    // end: 100 right and 3700 down.
    settings.values[3] = 100;
    settings.values[4] = 3700;
    sheet->program().applySettings(settings);
    sheet->lay({QStringLiteral("shashin.bmp")});
    const test::SheetPiece caption = test::labelx(sheet->form2(), 1);
    QVERIFY(caption);
    if (expected == QLatin1String("<path>"))
        expected = sheet->path(QStringLiteral("shashin.bmp"));
    QCOMPARE(caption->caption(), expected);
    const TwipsRect slot = sheet->slot(1);
    QCOMPARE(twipsGeometry(caption).left, slot.left + 100);
    QCOMPARE(twipsGeometry(caption).top, slot.top + 3700);
}

// Number captions keep counting after slot 1 is erased; no number is reused and no space is left
// open.
void TestLayoutStep::numbersGoOnAfterErasedGaps()
{
    auto sheet = newSheet();
    test::setCaptionKind(sheet->program(), 5);
    for (const QString& name : names(QStringLiteral("p"), 1, 3))
        sheet->picture(name);
    sheet->lay(names(QStringLiteral("p"), 1, 2));
    Form2& f2 = sheet->form2();
    // Erasing the slot takes its caption with it.
    QVERIFY(sheet->program().sheet().eraseSlot(1));
    QVERIFY(!test::labelx(f2, 1));
    sheet->lay({QStringLiteral("p3.jpg")});
    // p3.jpg gets number 3, not the freed number 1.
    QCOMPARE(sheet->state().maxid, 3);
    QVERIFY(!test::imagex(f2, 1));
    QCOMPARE(test::labelx(f2, 2)->caption(), QStringLiteral("  N0. 2"));
    QCOMPARE(test::labelx(f2, 3)->caption(), QStringLiteral("  N0. 3"));
    // Placed after slot 2 with the usual 120 gap.
    QCOMPARE(sheet->slot(3).left, sheet->slot(2).left + sheet->slot(2).width + 120);
}

void TestLayoutStep::proportionalWidths()
{
    auto sheet = newSheet();
    // kankaku 0 is the start value: widths follow each picture's proportions at the set height of
    // 3600.
    QCOMPARE(sheet->state().kankaku, 0);
    // Sizes whose own sizes in hundredths of a millimetre keep the exact proportions.
    sheet->picture(QStringLiteral("landscape.jpg"), {576, 384});
    sheet->picture(QStringLiteral("portrait.jpg"), {384, 576});
    sheet->lay({QStringLiteral("landscape.jpg"), QStringLiteral("portrait.jpg")});
    // 576 x 384 is 3:2, so 3600 high gives 5400 wide.
    QCOMPARE(sheet->slot(1), (TwipsRect{210, 720, 5400, 3600}));
    // 384 x 576 gives 2400 wide; it starts at 210 + 5400 + 120 = 5730.
    QCOMPARE(sheet->slot(2), (TwipsRect{5730, 720, 2400, 3600}));
    // 2400 x 3600 twips at 15 twips a pixel.
    QCOMPARE(test::imagex(sheet->form2(), 2)->picture().size(), QSize(160, 240));
}

void TestLayoutStep::turnedPhotoLiesUpright()
{
    auto sheet = newSheet();
    // Stored lying on its side, 576 x 384, with the white mark in the stored top left.
    QVERIFY(markTurnedClockwise(sheet->picture(QStringLiteral("tate.jpg"), {576, 384})));
    // Orientation 6 turns 576 x 384 into 384 x 576 upright, so the slot is 2400 x 3600.
    sheet->lay({QStringLiteral("tate.jpg")});
    QCOMPARE(sheet->slot(1), (TwipsRect{210, 720, 2400, 3600}));
    const QImage bitmap = test::imagex(sheet->form2(), 1)->picture();
    QCOMPARE(bitmap.size(), QSize(160, 240));
    // Turned upright, the mark is in the top right corner.
    QVERIFY(qGray(bitmap.pixel(bitmap.width() - 3, 3)) > 240);
    QVERIFY(qGray(bitmap.pixel(3, 3)) < 200);
}

void TestLayoutStep::previewConfirmation_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("maxid");
    QTest::newRow("OK lays the picture") << answerOk << 1;
    QTest::newRow("Cancel skips it") << answerCancel << 0;
}

// One answer is queued; the callback checks, while the question is asked, that the preview holds
// the picture and the main form is visible.
void TestLayoutStep::previewConfirmation()
{
    QFETCH(int, answer);
    QFETCH(int, maxid);
    auto sheet = newSheet();
    sheet->picture(QStringLiteral("mikan.jpg"));
    sheet->form1().checkBox(QStringLiteral("Check2"))->setChecked(true);
    sheet->dialogs().answers = {answer};
    bool previewShown = false;
    sheet->dialogs().onBox = [&](const test::RecordedBox&) {
        previewShown = !sheet->form1().imagex(0)->picture().isNull() && sheet->form1().isVisible();
    };
    sheet->lay({QStringLiteral("mikan.jpg")});
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    const test::RecordedBox& box = sheet->dialogs().boxes.first();
    QCOMPARE(box.text, QStringLiteral("この画像を一覧表示しますか。"));
    QCOMPARE(box.title, QStringLiteral("PREVIEW"));
    QCOMPARE(box.buttons, MessageButtons::OkCancel);
    QVERIFY(previewShown);
    QCOMPARE(sheet->state().maxid, maxid);
    // A slot exists only when the answer was OK.
    QCOMPARE(bool(test::imagex(sheet->form2(), 1)), maxid == 1);
    // The preview still shows the picture, fitted into 2664 x 1993 (ratio 0.75).
    const TwipsRect preview = twipsGeometry(sheet->form1().imagex(0));
    QCOMPARE(preview.height, 1993.0);
    // The box 2664 x 1993 is too short for the full width at ratio 0.75 (2664 × 0.75 = 1998 >
    // 1993), so the height is kept and the width is 1993 / 0.75 = 2657.33, rounded to float.
    QCOMPARE(preview.width, double(static_cast<float>(1993 / 0.75)));
    QVERIFY(!sheet->form1().imagex(0)->picture().isNull());
}

void TestLayoutStep::unreadableFilesAreSkippedAndListed()
{
    auto sheet = newSheet();
    sheet->picture(QStringLiteral("good1.jpg"));
    sheet->picture(QStringLiteral("good2.jpg"));
    {
        QFile broken(sheet->dir.filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is no picture at all");
    }
    sheet->lay({QStringLiteral("good1.jpg"), QStringLiteral("broken.jpg"),
                QStringLiteral("gone.jpg"), QStringLiteral("good2.jpg")});
    QCOMPARE(sheet->state().maxid, 2);
    // Skipped files take no numbers, so good2.jpg is slot 2.
    QCOMPARE(sheet->state().picpath(2), sheet->path(QStringLiteral("good2.jpg")));
    QVERIFY(!test::imagex(sheet->form2(), 2)->picture().isNull());
    // No space is left open either: 210 + 4800 + 120 = 5130.
    QCOMPARE(sheet->slot(2).left, 5130.0);
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    const test::RecordedBox& box = sheet->dialogs().boxes.first();
    QVERIFY(box.text.contains(QStringLiteral("broken.jpg")));
    QVERIFY(box.text.contains(QStringLiteral("gone.jpg")));
    // Only failures are listed.
    QVERIFY(!box.text.contains(QStringLiteral("good")));
    QCOMPARE(box.title, QStringLiteral("メッセージ"));
}

void TestLayoutStep::sizeBoxWithoutAPositiveNumberStops_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heading");
    QTest::newRow("width not a number") << "Text1"
                                        << "abc"
                                        << "横";
    QTest::newRow("width empty") << "Text1"
                                 << ""
                                 << "横";
    QTest::newRow("height zero") << "Text2"
                                 << "0"
                                 << "縦";
    QTest::newRow("height negative") << "Text2"
                                     << "-3600"
                                     << "縦";
}

void TestLayoutStep::sizeBoxWithoutAPositiveNumberStops()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, heading);
    auto sheet = newSheet();
    sheet->picture(QStringLiteral("a.jpg"));
    // Text1 holds the width and Text2 the height.
    sheet->form1().textBox(box)->setText(text);
    sheet->lay({QStringLiteral("a.jpg")});
    QCOMPARE(sheet->state().maxid, 0);
    QVERIFY(!test::imagex(sheet->form2(), 1));
    // Stops before anything is laid, and the sheet window is never shown.
    QVERIFY(!sheet->form2().isVisible());
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    // The box named as the user sees it, by its heading, not by its inner name.
    QCOMPARE(sheet->dialogs().boxes.first().text,
             QStringLiteral("サイズの%1に正の数を入れてください。画像は表示しませんでした。")
                 .arg(heading));
}

void TestLayoutStep::nothingSelectedLaysNothing()
{
    auto sheet = newSheet();
    sheet->picture(QStringLiteral("a.jpg"));
    // An empty list raises no box either.
    sheet->lay({});
    QCOMPARE(sheet->state().maxid, 0);
    QVERIFY(!test::imagex(sheet->form2(), 1));
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

void TestLayoutStep::nextPictureFollowsTheDraggedLastSlot()
{
    auto sheet = newSheet();
    QVERIFY(sheet->choose(QStringLiteral("m221(1)")));
    for (const QString& name : names(QStringLiteral("p"), 1, 3))
        sheet->picture(name);
    sheet->lay({QStringLiteral("p1.jpg")});
    // Slot 1 is dragged to 3000,5000.
    sheet->program().sheet().moveSlot(1, {3000, 5000});
    sheet->lay({QStringLiteral("p2.jpg")});
    // The next slot follows the dragged last one: 3000 + 4800 + 120 = 7920, on its top of 5000.
    QCOMPARE(sheet->slot(2), (TwipsRect{7920, 5000, 4800, 3600}));
    // Dragged to the far right, the last slot sends the next one to a new row under it.
    sheet->program().sheet().moveSlot(2, {10000, 5000});
    sheet->lay({QStringLiteral("p3.jpg")});
    // A slot after 10000 would start at 10000 + 4800 + 120 = 14920 and run past the sheet, so it
    // goes to 210 on a new row: 5000 + 3600 + 350 = 8950.
    QCOMPARE(sheet->slot(3), (TwipsRect{210, 8950, 4800, 3600}));
}

void TestLayoutStep::firstPictureWiderThanTheSheet()
{
    auto sheet = newSheet();
    QVERIFY(sheet->choose(QStringLiteral("m221(1)")));
    sheet->form1().textBox(QStringLiteral("Text1"))->setText(QStringLiteral("20000"));
    sheet->picture(QStringLiteral("wide.jpg"));
    sheet->lay({QStringLiteral("wide.jpg")});
    // Wider than the sheet, the first slot still starts at the left edge but lower than the usual
    // 720.
    QCOMPARE(sheet->slot(1), (TwipsRect{210, 720 + 1095 + 350, 20000, 3600}));
}

void TestLayoutStep::wrapsOnlyPastTheSheetWidth_data()
{
    QTest::addColumn<double>("sw");
    QTest::addColumn<TwipsRect>("second");
    // Slot 2 ends at 5130 + 4800 = 9930, so it stays in the row when sw is 9930.
    QTest::newRow("right edge exactly at sw") << 9930.0 << TwipsRect{5130, 720, 4800, 3600};
    // One twip less and it wraps to 210,4670.
    QTest::newRow("one twip past sw") << 9929.0 << TwipsRect{210, 4670, 4800, 3600};
}

void TestLayoutStep::wrapsOnlyPastTheSheetWidth()
{
    QFETCH(double, sw);
    QFETCH(TwipsRect, second);
    auto sheet = newSheet();
    QVERIFY(sheet->choose(QStringLiteral("m221(1)")));
    sheet->program().composer().setWrapWidth(sw);
    sheet->picture(QStringLiteral("a1.jpg"));
    sheet->picture(QStringLiteral("a2.jpg"));
    sheet->lay({QStringLiteral("a1.jpg"), QStringLiteral("a2.jpg")});
    QCOMPARE(sheet->slot(2), second);
}

void TestLayoutStep::albumTitleComesUpAfterACaptionedPicture_data()
{
    QTest::addColumn<int>("labelno");
    QTest::addColumn<QString>("titleItem");
    QTest::addColumn<bool>("titleShown");
    QTest::newRow("caption, 無し checked") << 1 << "al11(0)" << true;
    QTest::newRow("caption, 有り checked") << 1 << "al11(1)" << false;
    QTest::newRow("no caption, 無し checked") << 0 << "al11(0)" << false;
}

void TestLayoutStep::albumTitleComesUpAfterACaptionedPicture()
{
    QFETCH(int, labelno);
    QFETCH(QString, titleItem);
    QFETCH(bool, titleShown);
    auto sheet = newSheet();
    MenuGroup& al11 = sheet->form1().menuGroup(QStringLiteral("al11"));
    LayoutOptions options = sheet->program().composer().options();
    // The row's item name is turned into the title option's index.
    options.titleItem = titleItem == QLatin1String("al11(0)") ? 0 : 1;
    options.captionKind = labelno;
    sheet->program().composer().setOptions(options);
    const int checkedBefore = al11.checkedIndex();
    sheet->picture(QStringLiteral("a.jpg"));
    sheet->lay({QStringLiteral("a.jpg")});
    // The title shows only when a picture has a caption and item 0 is chosen.
    QCOMPARE(test::label1(sheet->form2())->isVisible(), titleShown);
    // Laying leaves the menu's check mark as it was.
    QCOMPARE(al11.checkedIndex(), checkedBefore);
}

void TestLayoutStep::sheetWindowEndsInTheNormalState()
{
    auto sheet = newSheet();
    sheet->form2().show();
    sheet->form2().setWindowStateClassic(stateMaximized);
    QCOMPARE(sheet->form2().windowStateClassic(), stateMaximized);
    sheet->picture(QStringLiteral("a.jpg"));
    sheet->lay({QStringLiteral("a.jpg")});
    // Laying returns a maximized sheet window to its normal state.
    QCOMPARE(sheet->form2().windowStateClassic(), stateNormal);
}

void TestLayoutStep::picturePathsGrowPastOneHundred()
{
    auto sheet = newSheet();
    // m21(0) is 2000 x 1500, the smallest set size, for 102 tiny pictures.
    QVERIFY(sheet->choose(QStringLiteral("m21(0)")));
    const QStringList files = names(QStringLiteral("n"), 1, 102);
    for (const QString& name : files)
        sheet->picture(name, {40, 30});
    sheet->lay(files);
    QCOMPARE(sheet->state().maxid, 102);
    // Slots past 100 still keep their paths and bitmaps.
    for (int n : {100, 101, 102}) {
        QCOMPARE(sheet->state().picpath(n), sheet->path(QStringLiteral("n%1.jpg").arg(n)));
        QVERIFY(!test::imagex(sheet->form2(), n)->picture().isNull());
    }
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

void TestLayoutStep::pictureSizeMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    const QStringList captions{"2000x1500", "2800x2100", "3600x2700",  "4800x3600",
                               "7200x5400", "9600x7200", "10800x8100", "12000x9000"};
    for (int i = 0; i < captions.size(); ++i) {
        const QStringList parts = captions[i].split(QLatin1Char('x'));
        // Each row is named by its caption and carries the width and height split at the x.
        QTest::addRow("%s", qPrintable(captions[i])) << i << parts[0] << parts[1];
    }
}

void TestLayoutStep::pictureSizeMenu()
{
    QFETCH(int, index);
    QFETCH(QString, width);
    QFETCH(QString, height);
    auto sheet = newSheet();
    QAction* item = sheet->form1().menuItem(QStringLiteral("m21(%1)").arg(index));
    // The item's text is its caption, width x height.
    QCOMPARE(item->text(), width + QLatin1Char('x') + height);
    QVERIFY(sheet->choose(item->objectName()));
    QCOMPARE(sheet->form1().textBox(QStringLiteral("Text1"))->text(), width);
    QCOMPARE(sheet->form1().textBox(QStringLiteral("Text2"))->text(), height);
    QCOMPARE(sheet->form1().menuGroup(QStringLiteral("m21")).checkedIndex(), index);
    // A value typed afterwards is used as it stands.
    sheet->form1().textBox(QStringLiteral("Text2"))->setText(QStringLiteral("1234"));
    sheet->picture(QStringLiteral("a.jpg"));
    sheet->lay({QStringLiteral("a.jpg")});
    // The typed height is used, not the menu's.
    QCOMPARE(sheet->slot(1).height, 1234.0);
}

void TestLayoutStep::sheetWidthMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("width");
    // Based on 15360: 1.2, 1.5, 2 and 3 times give 18432, 23040, 30720 and 46080.
    QTest::newRow("画面幅と同一") << 0 << 15360.0;
    QTest::newRow("画面幅の１．２倍") << 1 << 18432.0;
    QTest::newRow("画面幅の１．５倍") << 2 << 23040.0;
    QTest::newRow("画面幅の２倍") << 3 << 30720.0;
    QTest::newRow("画面幅の３倍") << 4 << 46080.0;
}

void TestLayoutStep::sheetWidthMenu()
{
    QFETCH(int, index);
    QFETCH(double, width);
    auto sheet = newSheet();
    QWidget* sheetBox = sheet->form2().picture1();
    // Read first, so the check below shows that the menu changes only the width.
    const double height = twipsGeometry(sheetBox).height;
    QVERIFY(sheet->choose(QStringLiteral("scwid11(%1)").arg(index)));
    QCOMPARE(twipsGeometry(sheetBox).width, width);
    QCOMPARE(twipsGeometry(sheetBox).height, height);
    QCOMPARE(sheet->state().sw, width);
    QCOMPARE(sheet->form1().menuGroup(QStringLiteral("scwid11")).checkedIndex(), index);
}

void TestLayoutStep::spacingMenu()
{
    auto sheet = newSheet();
    QVERIFY(sheet->choose(QStringLiteral("m221(1)")));
    QCOMPARE(sheet->state().kankaku, 1);
    sheet->picture(QStringLiteral("tall.jpg"), {384, 576});
    sheet->lay({QStringLiteral("tall.jpg")});
    QCOMPARE(sheet->slot(1).width, 4800.0);
    QVERIFY(sheet->choose(QStringLiteral("m221(0)")));
    QCOMPARE(sheet->state().kankaku, 0);
    sheet->lay({QStringLiteral("tall.jpg")});
    QCOMPARE(sheet->slot(2).width, 2400.0);
}

void TestLayoutStep::pictureFrameMenu()
{
    auto sheet = newSheet();
    test::setCaptionKind(sheet->program(), 1);
    sheet->picture(QStringLiteral("a.jpg"));
    sheet->lay({QStringLiteral("a.jpg")});
    Form2& f2 = sheet->form2();
    // New slots and captions are framed at the start.
    QCOMPARE(test::imagex(f2, 1)->borderStyle(), 1);
    QCOMPARE(test::labelx(f2, 1)->borderStyle(), 1);

    // m711(0) turns framing off for the preview, the templates and form3's image.
    QVERIFY(sheet->choose(QStringLiteral("m711(0)")));
    QCOMPARE(sheet->form1().imagex(0)->borderStyle(), 0);
    QVERIFY(!sheet->program().sheet().slotTemplateFramed());
    QVERIFY(!sheet->program().sheet().captionTemplate().framed);
    QCOMPARE(sheet->program().form3().image1()->borderStyle(), 0);
    sheet->lay({QStringLiteral("a.jpg")});
    QCOMPARE(test::imagex(f2, 2)->borderStyle(), 0);
    QCOMPARE(test::labelx(f2, 2)->borderStyle(), 0);
    // Slots laid earlier keep their frames.
    QCOMPARE(test::imagex(f2, 1)->borderStyle(), 1);
    QCOMPARE(test::labelx(f2, 1)->borderStyle(), 1);

    QVERIFY(sheet->choose(QStringLiteral("m711(1)")));
    QVERIFY(sheet->program().sheet().slotTemplateFramed());
    QCOMPARE(sheet->program().form3().image1()->borderStyle(), 1);
}

void TestLayoutStep::checkMarkRule()
{
    auto sheet = newSheet();
    Form1& f1 = sheet->form1();
    // Start checks: m21 at 3, scwid11 at 0, m221 at 0, m711 at 1.
    QCOMPARE(f1.menuGroup(QStringLiteral("m21")).checkedIndex(), 3);
    QCOMPARE(f1.menuGroup(QStringLiteral("scwid11")).checkedIndex(), 0);
    QCOMPARE(f1.menuGroup(QStringLiteral("m221")).checkedIndex(), 0);
    QCOMPARE(f1.menuGroup(QStringLiteral("m711")).checkedIndex(), 1);
    for (const QString& group : {QStringLiteral("m21"), QStringLiteral("scwid11"),
                                 QStringLiteral("m221"), QStringLiteral("m711")}) {
        MenuGroup& items = f1.menuGroup(group);
        // Picks 1, then 0, then 0 again, so the last choice repeats the item that is already
        // checked; the check mark stays on it alone.
        for (int pick : {1, 0, 0}) {
            QVERIFY(sheet->choose(items.item(pick)->objectName()));
            int marked = 0;
            for (int i = 0; i < items.size(); ++i)
                marked += items.item(i)->isChecked() ? 1 : 0;
            QCOMPARE(marked, 1);
            QVERIFY2(items.item(pick)->isChecked(), qPrintable(group));
        }
    }
    // Choosing the checked item again repeats its effect.
    f1.textBox(QStringLiteral("Text1"))->setText(QStringLiteral("1"));
    QVERIFY(sheet->choose(QStringLiteral("m21(0)")));
    // m21(0) writes its width 2000 back into Text1 over the typed value.
    QCOMPARE(f1.textBox(QStringLiteral("Text1"))->text(), QStringLiteral("2000"));
}

QTEST_MAIN(TestLayoutStep)
#include "tst_layoutstep.moc"

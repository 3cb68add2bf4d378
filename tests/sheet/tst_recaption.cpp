// SPDX-License-Identifier: GPL-3.0-or-later
// Captions from the photo, made again for the pictures laid, and fitted to their pictures,
// driven through the windows as a person does: menu items chosen by mouse, a caption edited
// by a double click and typing.
#include "app/form1.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheetpieces.h"
#include "testfiles.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

const QString askEdited = QStringLiteral("編集した見出しも付け直しますか。");

QStringList captionTexts(const SheetModel& sheet)
{
    QStringList texts;
    for (int n = 1; n <= sheet.maxid(); ++n)
        texts << (sheet.caption(n) ? sheet.caption(n)->text : QStringLiteral("(none)"));
    return texts;
}

std::vector<QPointF> captionPlaces(const SheetModel& sheet)
{
    std::vector<QPointF> places;
    for (int n = 1; n <= sheet.maxid(); ++n)
        places.push_back(sheet.caption(n) ? sheet.caption(n)->place : QPointF(-1, -1));
    return places;
}

// Double-clicks caption n where the sheet window shows it, types `text` and Enter.
void editCaption(ProgramFixture& p, int n, const QString& text)
{
    Form2& f2 = p.form2();
    const SheetModel& sheet = p.program().sheet();
    const QPointF place = sheet.caption(n)->place;
    const QPoint inSheet(sheet.scale().toPixelsX(place.x()) + 4,
                         sheet.scale().toPixelsY(place.y()) + 4);
    QTest::mouseDClick(f2.windowHandle(), Qt::LeftButton, {}, f2.picture1()->mapTo(&f2, inSheet));
    QLineEdit* box = f2.text1();
    QVERIFY(box->isVisible());
    box->setText(text);
    box->setFocus();
    QTest::keyClick(f2.windowHandle(), Qt::Key_Return);
    QCOMPARE(sheet.caption(n)->text, text);
}

// Chooses "見出しを付け直す" and waits for the captions made again.
void recaptionByMenu(ProgramFixture& p)
{
    QSignalSpy done(&p.program().composer(), &Composer::recaptioned);
    QVERIFY(p.choose(QStringLiteral("recaption1")));
    if (done.isEmpty() && p.program().composer().isRecaptioning())
        QVERIFY(done.wait(20000));
}

} // namespace

class TestRecaption : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Any warning fails, but the offscreen screen's notes on what it cannot do for a
        // menu (raise it, grab the keyboard).
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
    }

    void recaptionWithAndWithoutEditedCaptions_data();
    void recaptionWithAndWithoutEditedCaptions();
    void templateItemAsksForTheTemplate();
    void fitAndOrderItemsFollowTheirData();
};

void TestRecaption::recaptionWithAndWithoutEditedCaptions_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer"); // 0 はい, 1 いいえ, 2 キャンセル
    QTest::addColumn<QStringList>("expected");
    const QStringList camera{"Canon EOS 5D Mark IV", "NIKON D750", "SONY ILCE-7M3"};
    QTest::newRow("nothing edited: no question") << false << -1 << camera;
    QTest::newRow("edited, kept") << true << 1
                                  << QStringList{"Canon EOS 5D Mark IV", "母の誕生日",
                                                 "SONY ILCE-7M3"};
    QTest::newRow("edited, replaced") << true << 0 << camera;
    QTest::newRow("edited, cancelled")
        << true << 2 << QStringList{"canon.jpg", "母の誕生日", "sony.heic"};
}

void TestRecaption::recaptionWithAndWithoutEditedCaptions()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    ProgramFixture p;
    QVERIFY(p.choose(QStringLiteral("m11(1)")));
    QVERIFY(layFiles(
        p.program(), test::testData(QStringLiteral("exif")),
        {QStringLiteral("canon.jpg"), QStringLiteral("nikon.tiff"), QStringLiteral("sony.heic")}));
    SheetModel& sheet = p.program().sheet();
    if (edit)
        editCaption(p, 2, QStringLiteral("母の誕生日"));
    const std::vector<QPointF> places = captionPlaces(sheet);
    const QStringList before = captionTexts(sheet);
    QVERIFY(p.choose(QStringLiteral("m11(8)"))); // "カメラ"
    const int steps = p.program().composer().history().stack().count();
    if (answer >= 0)
        p.dialogs().answers = {answer};
    const qsizetype boxes = p.dialogs().boxes.size();
    recaptionByMenu(p);
    if (answer < 0) {
        QCOMPARE(p.dialogs().boxes.size(), boxes);
    } else {
        QCOMPARE(p.dialogs().boxes.size(), boxes + 1);
        QCOMPARE(p.dialogs().boxes.last().text, askEdited);
        QCOMPARE(p.dialogs().boxes.last().choices,
                 QStringList({QStringLiteral("はい"), QStringLiteral("いいえ"),
                              QStringLiteral("キャンセル")}));
    }
    QCOMPARE(captionTexts(sheet), expected);
    // Each caption stays where it was, next to its picture.
    QVERIFY(captionPlaces(sheet) == places);
    if (answer == 2) {
        QCOMPARE(p.program().composer().history().stack().count(), steps);
        return;
    }
    // One step, and undone by the menu's history item.
    QCOMPARE(p.program().composer().history().stack().count(), steps + 1);
    p.program().form1().undoItem()->trigger();
    QCOMPARE(captionTexts(sheet), before);
}

void TestRecaption::templateItemAsksForTheTemplate()
{
    ProgramFixture p;
    QVERIFY(p.choose(QStringLiteral("m11(1)")));
    QVERIFY(layFiles(p.program(), test::testData(QStringLiteral("exif")),
                     {QStringLiteral("nikon.tiff"), QStringLiteral("pana.png")}));
    // Cancelled: the mark stays where it was, and so does the kind.
    QVERIFY(p.choose(QStringLiteral("m11(10)")));
    QCOMPARE(p.form1().captionKindMenu().checkedIndex(), 1);
    QCOMPARE(p.program().composer().options().captionKind, 1);

    p.dialogs().texts = {QStringLiteral("{number}. {camera} {exposure}")};
    QVERIFY(p.choose(QStringLiteral("m11(10)")));
    QCOMPARE(p.form1().captionKindMenu().checkedIndex(), 10);
    QCOMPARE(p.program().composer().options().captionFormat,
             QStringLiteral("{number}. {camera} {exposure}"));
    recaptionByMenu(p);
    QCOMPARE(
        captionTexts(p.program().sheet()),
        QStringList({"1. NIKON D750 1/8000秒 F1.4 ISO6400 50mm", "2. Panasonic DC-GH5 1/30秒"}));
    // The dialog opens with the template in force the next time.
    QVERIFY(p.choose(QStringLiteral("m11(10)")));
    QVERIFY(
        p.dialogs().boxes.last().text.endsWith(QStringLiteral("{number}. {camera} {exposure}")));
}

void TestRecaption::fitAndOrderItemsFollowTheirData()
{
    ProgramFixture p;
    Form1& f1 = p.form1();
    QAction* fit = f1.captionFitItem();
    QAction* order = f1.orderTakenItem();
    QVERIFY(!fit->isChecked() && !order->isChecked());
    QVERIFY(!f1.recaptionItem()->isEnabled());   // "見出しなし"
    QVERIFY(p.choose(QStringLiteral("m11(2)"))); // the full path
    QVERIFY(f1.recaptionItem()->isEnabled());
    QVERIFY(p.choose(QStringLiteral("m21(0)"))); // small pictures: the paths are wider
    QVERIFY(p.choose(QStringLiteral("ordertaken1")));
    QVERIFY(order->isChecked());
    QVERIFY(layFiles(p.program(), test::testData(QStringLiteral("exif")),
                     {QStringLiteral("canon.jpg"), QStringLiteral("nikon.tiff")}));
    SheetModel& sheet = p.program().sheet();
    QVERIFY(sheet.caption(1)->text.endsWith(QStringLiteral("nikon.tiff")));

    QVERIFY(p.choose(QStringLiteral("captionfit1")));
    QVERIFY(fit->isChecked());
    QVERIFY(sheet.captionsFitted());
    for (int n = 1; n <= 2; ++n) {
        const QString shown = sheet.captionWriting(n);
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(sheet.captionSize(n).width() <= sheet.slot(n)->place.width());
    }
    QVERIFY(sheet.captionWriting(1).endsWith(QStringLiteral(".tiff")));
    // A larger font fits fewer characters, on the sheet window too.
    const QString standard = sheet.captionWriting(1);
    QVERIFY(p.choose(QStringLiteral("m141(2)"))); // "大"
    QVERIFY(sheet.captionWriting(1).size() < standard.size());
    for (int n = 1; n <= 2; ++n)
        QCOMPARE(test::labelx(p.form2(), n)->caption(), sheet.captionWriting(n));
    // Undone ("大", then the fitting), the mark follows the sheet.
    f1.undoItem()->trigger();
    QCOMPARE(sheet.captionWriting(1), standard);
    f1.undoItem()->trigger();
    QVERIFY(!sheet.captionsFitted());
    QVERIFY(!fit->isChecked());
    QVERIFY(p.choose(QStringLiteral("ordertaken1")));
    QVERIFY(!order->isChecked());
}

QTEST_MAIN(TestRecaption)
#include "tst_recaption.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/form6.h"
#include "sheet/sheetmodel.h"
#include "toolkit/label.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kumi;
using namespace kumi::test;

namespace {

// The only message expected when the title dialog's size is refused.
const QString noFont = QStringLiteral("指定フォントがありませんでした。");

// Answers the title dialog from inside its modal wait, once it shows: fills it and presses
// "ＯＫ", or closes it with its close box when `okay` is false.
std::unique_ptr<WhenShown> answerTitleDialog(Program& program, const QString& text,
                                             const QString& size, const QString& font,
                                             bool okay = true)
{
    // The strings are captured by value because the callback runs later, inside the dialog's modal
    // wait. Callers keep the returned object alive until the menu item has been chosen.
    return std::make_unique<WhenShown>(QStringLiteral("Form6"),
                                       [&program, text, size, font, okay](QWidget&) {
                                           FormWindow* loaded = program.loadedForm(6);
                                           QVERIFY(loaded && loaded->isVisible());
                                           auto& dialog = static_cast<Form6&>(*loaded);
                                           // Checks that the dialog really is the active modal
                                           // window before filling it.
                                           QVERIFY(dialog.isShownModal());
                                           QCOMPARE(QApplication::activeModalWidget(), &dialog);
                                           dialog.text1()->setText(text);
                                           dialog.combo1()->setEditText(size);
                                           dialog.combo2()->setEditText(font);
                                           if (okay)
                                               clickOn(dialog.command1());
                                           else
                                               dialog.close();
                                       });
}

} // namespace

class TestCaptionMenus : public QObject
{
    Q_OBJECT
private slots:
    void captionKindMarksAndKeepsCaptions_data();
    void captionKindMarksAndKeepsCaptions();
    void hideAllThenShowAll();
    void showAllWithNoCaptionKeepsKindZero();
    void albumTitleMarks();
    void titleDialogAppliesTextSizeAndFont();
    void titleDialogStaysPrepared();
    void titleDialogRefusesASize_data();
    void titleDialogRefusesASize();
    void titleDialogClosedByItsCloseBox();
    void closingTheSheetDuringTheTitleDialogEndsTheProgram();
    void appearanceReachesTemplateAndCaptions_data();
    void appearanceReachesTemplateAndCaptions();
    void backgroundColourMenuOpensThePicker();
};

// One row for each caption kind from 0 to 5.
void TestCaptionMenus::captionKindMarksAndKeepsCaptions_data()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k <= 5; ++k)
        QTest::newRow(QByteArray::number(k)) << k;
}

// Caption 2 is hidden and "m11(6)" is chosen, then caption 1 is shown again by hand. Choosing a
// kind afterwards must mark it and set labelno without changing which captions are shown or their
// text.
void TestCaptionMenus::captionKindMarksAndKeepsCaptions()
{
    QFETCH(int, kind);
    SheetFixture f;
    f.layPictures(2);
    test::labelx(f.program().form2(), 2)->hide();
    QVERIFY(f.choose(QStringLiteral("m11(6)")));
    test::labelx(f.program().form2(), 1)->show();
    QVERIFY(f.choose(QStringLiteral("m11(%1)").arg(kind)));
    QCOMPARE(f.program().state().labelno, std::int16_t(kind));
    QCOMPARE(f.program().form1().menuGroup(QStringLiteral("m11")).checkedIndex(), kind);
    // Visibility is judged against the sheet's picture box, so the check holds without the window
    // being shown.
    QVERIFY(test::labelx(f.program().form2(), 1)->isVisibleTo(f.program().form2().picture1()));
    QVERIFY(test::labelx(f.program().form2(), 2)->isHidden());
    QCOMPARE(test::labelx(f.program().form2(), 1)->caption(), QStringLiteral("  N0. 1"));
}

// Picture 4 is laid without a caption and caption 2 is dropped, so hiding and showing must skip
// both.
void TestCaptionMenus::hideAllThenShowAll()
{
    SheetFixture f;
    f.layPictures(3);
    f.lay(4, false);
    Form2& sheet = f.program().form2();
    Form1& form1 = f.program().form1();
    test::dropCaption(f.program().sheet(), 2);
    // Kind 3 and a shown title give the hiding item something to undo.
    QVERIFY(f.choose(QStringLiteral("m11(3)")));
    QVERIFY(f.choose(QStringLiteral("al11(1)")));
    QVERIFY(!test::label1(sheet)->isHidden());

    // "m11(6)" hides every caption and the title, sets labelno to 0, and moves the title group's
    // mark back to 0.
    QVERIFY(f.choose(QStringLiteral("m11(6)")));
    for (int n : {1, 3})
        QVERIFY(test::labelx(sheet, n)->isHidden());
    QVERIFY(test::label1(sheet)->isHidden());
    QCOMPARE(f.program().state().labelno, std::int16_t(0));
    QCOMPARE(form1.menuGroup(QStringLiteral("m11")).checkedIndex(), 6);
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);

    // "m11x" shows them again and sets kind 1, but it creates no caption for picture 2. The title
    // group's mark stays at 0 although the title is shown. The item itself is never left marked.
    QVERIFY(f.choose(QStringLiteral("m11x")));
    for (int n : {1, 3})
        QVERIFY(!test::labelx(sheet, n)->isHidden());
    QVERIFY(!test::label1(sheet)->isHidden());
    QCOMPARE(f.program().state().labelno, std::int16_t(1));
    QCOMPARE(form1.menuGroup(QStringLiteral("m11")).checkedIndex(), 1);
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);
    QVERIFY(!test::labelx(sheet, 2));
    QVERIFY(!form1.menuItem(QStringLiteral("m11x"))->isChecked());
    QVERIFY(f.dialogs().boxes.isEmpty());
}

// With kind 0 already chosen, showing all brings the captions back but keeps labelno and the mark
// at 0.
void TestCaptionMenus::showAllWithNoCaptionKeepsKindZero()
{
    SheetFixture f;
    f.layPictures(2);
    test::labelx(f.program().form2(), 1)->hide();
    QVERIFY(f.choose(QStringLiteral("m11(0)")));
    QVERIFY(f.choose(QStringLiteral("m11x")));
    QVERIFY(!test::labelx(f.program().form2(), 1)->isHidden());
    QVERIFY(!test::label1(f.program().form2())->isHidden());
    QCOMPARE(f.program().state().labelno, std::int16_t(0));
    QCOMPARE(f.program().form1().menuGroup(QStringLiteral("m11")).checkedIndex(), 0);
}

// "al11(1)" shows the title and "al11(0)" hides it. "al11(2)" opens the dialog, leaves the mark on
// 1 and never marks itself.
void TestCaptionMenus::albumTitleMarks()
{
    SheetFixture f;
    Form1& form1 = f.program().form1();
    const test::SheetPiece title = test::label1(f.program().form2());
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);
    QVERIFY(title->isHidden());
    QVERIFY(f.choose(QStringLiteral("al11(1)")));
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 1);
    QVERIFY(!title->isHidden());

    // The answer is set up before the item is chosen, because the dialog's modal wait runs inside
    // choose.
    const auto answer = answerTitleDialog(f.program(), QStringLiteral("旅"), QStringLiteral("20"),
                                          QStringLiteral("ＭＳ 明朝"));
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 1);
    QVERIFY(!form1.menuItem(QStringLiteral("al11(2)"))->isChecked());
    QVERIFY(!title->isHidden());

    QVERIFY(f.choose(QStringLiteral("al11(0)")));
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);
    QVERIFY(title->isHidden());
}

// Text, size and family come from the dialog, bold is left as it was, and the title stays hidden.
// Afterwards the dialog is hidden and no longer modal.
void TestCaptionMenus::titleDialogAppliesTextSizeAndFont()
{
    SheetFixture f;
    const test::SheetPiece title = test::label1(f.program().form2());
    const bool wasBold = title->font().bold();
    const auto answer = answerTitleDialog(f.program(), QStringLiteral("2026年 夏の旅"),
                                          QStringLiteral("24"), QStringLiteral("ＭＳ 明朝"));
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QCOMPARE(title->caption(), QStringLiteral("2026年 夏の旅"));
    QCOMPARE(title->font().pointSizeF(), 24.0);
    QCOMPARE(title->font().family(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(title->font().bold(), wasBold);
    // The dialog leaves the title's visibility alone: "無し" is still chosen.
    QVERIFY(title->isHidden());
    QVERIFY(f.dialogs().boxes.isEmpty());
    FormWindow* dialog = f.program().loadedForm(6);
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
}

// The dialog starts with its defaults, 11 sizes and 10 fonts, and every direct child control lies
// inside the dialog.
void TestCaptionMenus::titleDialogStaysPrepared()
{
    SheetFixture f;
    const test::SheetPiece title = test::label1(f.program().form2());
    Form6& dialog = f.program().form6();
    QCOMPARE(dialog.text1()->text(), QStringLiteral("アルバム一覧表示"));
    QCOMPARE(dialog.combo1()->currentText(), QStringLiteral("16"));
    QCOMPARE(dialog.combo1()->count(), 11);
    QCOMPARE(dialog.combo2()->currentText(), QStringLiteral("標準ゴシック"));
    QCOMPARE(dialog.combo2()->count(), 10);
    for (const QWidget* control :
         dialog.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(dialog.rect().contains(control->geometry()), qPrintable(control->objectName()));

    const auto answer = answerTitleDialog(f.program(), QStringLiteral("春"), QStringLiteral("28"),
                                          QStringLiteral("ＭＳ ゴシック"));
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    // Editing the title on the sheet does not reach the dialog. The second opening shows the
    // dialog's own last entries, and pressing ＯＫ puts them back on the title.
    title->setCaption(QStringLiteral("edited on the sheet"));
    const WhenShown answerAgain(QStringLiteral("Form6"), [&f](QWidget&) {
        Form6& again = f.program().form6();
        QCOMPARE(again.text1()->text(), QStringLiteral("春"));
        QCOMPARE(again.combo1()->currentText(), QStringLiteral("28"));
        QCOMPARE(again.combo2()->currentText(), QStringLiteral("ＭＳ ゴシック"));
        test::clickOn(again.command1());
    });
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QCOMPARE(title->caption(), QStringLiteral("春"));
    QCOMPARE(title->font().pointSizeF(), 28.0);
}

// Sizes the dialog must refuse: letters, empty, zero and negative.
void TestCaptionMenus::titleDialogRefusesASize_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-16";
}

// A refused size still applies the text but leaves the font's size and family alone. Exactly one
// untitled OK box with noFont is shown.
void TestCaptionMenus::titleDialogRefusesASize()
{
    QFETCH(QString, size);
    SheetFixture f;
    const test::SheetPiece title = test::label1(f.program().form2());
    const QFont before = title->font();
    const auto answer =
        answerTitleDialog(f.program(), QStringLiteral("冬"), size, QStringLiteral("ＭＳ 明朝"));
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QCOMPARE(title->caption(), QStringLiteral("冬"));
    QCOMPARE(title->font().pointSizeF(), before.pointSizeF());
    QCOMPARE(title->font().family(), before.family());
    QCOMPARE(f.dialogs().boxes.size(), 1);
    QCOMPARE(f.dialogs().boxes[0].text, noFont);
    QCOMPARE(f.dialogs().boxes[0].title, QString());
    QCOMPARE(f.dialogs().boxes[0].buttons, MessageButtons::Ok);
}

// The title text is set through the model and form 6 is unloaded, so the dialog loads afresh.
// Closing it by its close box then leaves the title's text and its default font of 16-point
// 標準ゴシック. The dialog stays loaded but hidden, and the program keeps running.
void TestCaptionMenus::titleDialogClosedByItsCloseBox()
{
    SheetFixture f;
    const test::SheetPiece title = test::label1(f.program().form2());
    f.program().sheet().setTitleText(QStringLiteral("秋の山"));
    f.program().unload(6);
    const auto answer = answerTitleDialog(f.program(), QStringLiteral("thrown away"),
                                          QStringLiteral("40"), QStringLiteral("ＭＳ 明朝"), false);
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QCOMPARE(title->caption(), QStringLiteral("秋の山"));
    QCOMPARE(title->font().pointSizeF(), 16.0);
    QCOMPARE(title->font().family(), QStringLiteral("標準ゴシック"));
    QVERIFY(f.dialogs().boxes.isEmpty());
    QVERIFY(f.program().loadedForm(6));
    QVERIFY(f.program().loadedForm(6)->isHidden());
    QVERIFY(!f.ended());
}

// Closing the sheet window while the modal dialog waits ends the program. Afterwards forms 1 to 8
// are all unloaded and no message is shown.
void TestCaptionMenus::closingTheSheetDuringTheTitleDialogEndsTheProgram()
{
    SheetFixture f;
    const WhenShown closeTheSheet(QStringLiteral("Form6"), [&f](QWidget&) {
        QVERIFY(f.program().loadedForm(6));
        f.program().loadedForm(2)->close();
    });
    QVERIFY(f.choose(QStringLiteral("al11(2)")));
    QVERIFY(f.ended());
    // The title step does not bring the windows back.
    for (int number = 1; number <= 8; ++number)
        QVERIFY2(!f.program().loadedForm(number), qPrintable(QString::number(number)));
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void TestCaptionMenus::appearanceReachesTemplateAndCaptions_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("pictures");
    // points is read as the font's point size; backStyle and borderStyle are read as 0 or 1.
    QTest::addColumn<QString>("property"); // backStyle, borderStyle or points
    QTest::addColumn<double>("value");
    QTest::newRow("背景色無し") << "m121(1)" << 5 << "backStyle" << 0.0;
    QTest::newRow("枠無し") << "m131(1)" << 5 << "borderStyle" << 0.0;
    QTest::newRow("中") << "m141(1)" << 5 << "points" << 12.0;
    QTest::newRow("大") << "m141(2)" << 5 << "points" << 14.0;
    QTest::newRow("大 on an empty sheet") << "m141(2)" << 0 << "points" << 14.0;
    QTest::newRow("枠無し on an empty sheet") << "m131(1)" << 0 << "borderStyle" << 0.0;
}

// The item must change the template and every existing caption alike, mark its own entry in the
// group, and leave the album title untouched.
void TestCaptionMenus::appearanceReachesTemplateAndCaptions()
{
    QFETCH(QString, item);
    QFETCH(int, pictures);
    QFETCH(QString, property);
    QFETCH(double, value);
    SheetFixture f;
    Form2& sheet = f.program().form2();
    f.layPictures(pictures);
    SheetModel& model = f.program().sheet();
    // With five pictures, slot 2 is erased and caption 4 dropped, so the captions are numbered 1,
    // 3 and 5. Number 0 is read from the model's caption template.
    if (pictures >= 4) {
        model.eraseSlot(2);
        test::dropCaption(model, 4); // a picture laid without a caption
    }
    const QFont titleFont = test::label1(sheet)->font();
    const int titleBorder = test::label1(sheet)->borderStyle();
    const int titleBackStyle = test::label1(sheet)->backStyle();
    // The template is the model's; each caption as the sheet shows it.
    const auto valueOf = [&property, &model, &sheet](int n) {
        const CaptionLook& look = model.captionTemplate();
        const test::SheetPiece caption = test::labelx(sheet, n);
        if (property == "backStyle")
            return double(n ? caption->backStyle() : int(look.opaque));
        if (property == "borderStyle")
            return double(n ? caption->borderStyle() : int(look.framed));
        return n ? caption->font().pointSizeF() : look.font.pointSizeF();
    };
    // None holds the value beforehand, so the equal values after the choice show that the item set
    // them.
    for (int n : test::captionNumbers(model))
        QVERIFY(valueOf(n) != value);

    QVERIFY(f.choose(item));

    const std::vector<int> expected = pictures ? std::vector<int>{0, 1, 3, 5} : std::vector<int>{0};
    QCOMPARE(test::captionNumbers(model), expected);
    for (int n : expected)
        QCOMPARE(valueOf(n), value);
    // The group is the name before "(", and the index is the digit before ")". For example,
    // "m141(2)" gives group m141 and index 2, which only works for one-digit indices.
    const QString group = item.left(item.indexOf(u'('));
    QCOMPARE(f.program().form1().menuGroup(group).checkedIndex(),
             item.at(item.size() - 2).digitValue());
    QCOMPARE(test::label1(sheet)->font(), titleFont);
    QCOMPARE(test::label1(sheet)->borderStyle(), titleBorder);
    QCOMPARE(test::label1(sheet)->backStyle(), titleBackStyle);
    QVERIFY(f.dialogs().boxes.isEmpty());
    // Captions made afterwards copy the template.
    QVERIFY(f.lay(9));
    QCOMPARE(valueOf(9), value);
}

// "m121(1)" makes captions transparent, sets midasicol to 0 and opens nothing. "m121(0)" sets
// midasicol to 1, makes the template and all three captions opaque, and opens form 4 as a
// non-modal window.
void TestCaptionMenus::backgroundColourMenuOpensThePicker()
{
    SheetFixture f;
    f.layPictures(3);
    Form2& sheet = f.program().form2();
    QVERIFY(f.choose(QStringLiteral("m121(1)")));
    QCOMPARE(test::labelx(sheet, 2)->backStyle(), 0);
    QCOMPARE(f.program().state().midasicol, std::int16_t(0));
    QVERIFY(!f.program().loadedForm(4));

    QVERIFY(f.choose(QStringLiteral("m121(0)")));
    QCOMPARE(f.program().state().midasicol, std::int16_t(1));
    QVERIFY(f.program().sheet().captionTemplate().opaque);
    for (int n : {1, 2, 3})
        QCOMPARE(test::labelx(sheet, n)->backStyle(), 1);
    QCOMPARE(f.program().form1().menuGroup(QStringLiteral("m121")).checkedIndex(), 0);
    FormWindow* picker = f.program().loadedForm(4);
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->windowModality(), Qt::NonModal);
}

QTEST_MAIN(TestCaptionMenus)
#include "tst_captionmenus.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "testutils.h"
#include "toolkit/controltable.h"
#include "toolkit/geometry.h"
#include "toolkit/label.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kumi;
using namespace kumi::test;

namespace {

// Checks the program's main menu window, Form1, against fixed tables: the window's title, font and
// frame, each listed control's caption, twip position, size, font and colour, and each menu
// entry's holder, position, caption, mark and enabled state. initTestCase writes default settings
// into a temporary home, starts the program there and shows the form; every later test reads that
// same Form1 through form1(), and cleanupTestCase ends the program. menuTable() is the one list of
// menu entries: it feeds the menuItems rows, and with the three edit entries it must equal the set
// of object names found by walking both menu bar lines. The marking test chooses a group item and
// checks that only that item stays checkable and checked.
const QString gothic = QStringLiteral("ＭＳ ゴシック");
const QString sansSerif = QStringLiteral("MS Sans Serif");
const QString uiGothic = QStringLiteral("MS UI Gothic");

// The menu (or the menu bar, for "") whose entries hold `action`.
QWidget* holderOf(QWidget* window, QAction* action, int* position)
{
    // The menu bar comes first, then every QMenu below the window. The first holder whose action
    // list contains the action wins, and its index goes to *position; when nothing holds the
    // action, nullptr is returned and *position is left as it was.
    QList<QWidget*> holders{window->findChild<QMenuBar*>()};
    for (QMenu* menu : window->findChildren<QMenu*>())
        holders.append(menu);
    for (QWidget* holder : holders) {
        const int index = holder->actions().indexOf(action);
        if (index >= 0) {
            *position = index;
            return holder;
        }
    }
    return nullptr;
}

// Every entry of the menu bar in menu order: name, the menu holding it ("" the bar), its
// position there, caption ("-" a separator), start-up mark and whether it can be chosen.
struct MenuRow
{
    QString name;
    QString holder;
    int position;
    QString caption;
    bool checked;
    bool enabled;
};

// Rows are added in menu order, and each row's position is a per-holder counter. For example, the
// bar gets f1 at 0, m1 at 1, m2 at 2, m3 at 3, m6 at 4, m8 at 5 and m7 at 6, while f1's own menu
// starts with f11(0) at 0, X21 at 1 and savejpg11 at 2.
QList<MenuRow> menuTable()
{
    QList<MenuRow> rows;
    QHash<QString, int> next;
    const auto add = [&next, &rows](const QString& name, const QString& holder,
                                    const QString& caption, bool checked = false,
                                    bool enabled = true) {
        // next[holder] is created as 0 on a holder's first use, and the post-increment gives that
        // first entry position 0.
        rows.append({name, holder, next[holder]++, caption, checked, enabled});
    };
    const auto group = [&add](const QString& name, const QString& holder,
                              const QStringList& captions, int checked) {
        // Group members are named like "m11(0)", "m11(1)". Only the member whose index equals
        // `checked` is marked, so -1 marks none.
        for (int i = 0; i < captions.size(); ++i)
            add(QStringLiteral("%1(%2)").arg(name).arg(i), holder, captions[i], i == checked);
    };
    const QString bar;
    const QString separator = QStringLiteral("-");

    add("f1", bar, "ファイル");
    group("f11", "f1", {"閉じる"}, -1);
    add("X21", "f1", separator);
    add("savejpg11", "f1", "保存（組写真JPG形式）");
    add("x211", "f1", separator);
    add("albumsave1", "f1", "保存（組写真Bmp形式）");
    add("pngsave1", "f1", "保存（組写真PNG形式）");
    add("KUGIRI", "f1", separator);
    add("clip1", "f1", "クリップボードへ転送");
    // These rows belong to clip1's own submenu, so their positions count from 0 there and do not
    // advance f1's counter.
    group("clip11", "clip1", {"組写真一覧から", "一枚画像", "組み写真一覧画面"}, -1);
    add("clip2", "f1", "クリップボードから一枚画像フォームへ取込み");
    add("docsep1", "f1", separator);
    add("docsave1", "f1", "組写真を保存…");
    add("docopen1", "f1", "組写真を開く…");
    add("print1", "f1", "印刷…");
    add("pdfsave1", "f1", "PDF形式で保存…");

    add("m1", bar, "  見出し");
    group("m11", "m1",
          {"見出しなし", "ファイル名", "フォルダー+ファイル名", "作成日時", "ファイルサイズ",
           "表示NO", "全見出し非表示", "撮影日時", "カメラ", "撮影情報", "書式指定…"},
          0);
    add("x20", "m1", separator);
    add("m11x", "m1", "全見出し呼出");
    // Nothing to caption again while "見出しなし" is marked.
    add("recaption1", "m1", "見出しを付け直す", false, false);
    add("captionfit1", "m1", "見出しを画像の幅に収める");
    add("ordertaken1", "m1", "撮影日時順に並べる");
    add("x24", "m1", separator);
    add("al1", "m1", "アルバム見出");
    group("al11", "al1", {"無し", "有り", "表示内容設定"}, 0);
    add("x1", "m1", separator);
    add("m12", "m1", "背景色");
    group("m121", "m12", {"背景色設定", "背景色無し"}, 0);
    add("x22", "m1", separator);
    add("m13", "m1", "見出し枠");
    group("m131", "m13", {"枠有り", "枠無し"}, 0);
    add("X23", "m1", separator);
    add("m14", "m1", "フォント(文字）サイズ");
    group("m141", "m14", {"標準", "中", "大"}, 0);

    add("m2", bar, "  サイズ");
    // The mark on index 3, "4800x3600", matches the 4800 and 3600 that the Text1 and Text2 rows of
    // controls_data expect.
    group("m21", "m2",
          {"2000x1500", "2800x2100", "3600x2700", "4800x3600", "7200x5400", "9600x7200",
           "10800x8100", "12000x9000"},
          3);
    add("X3", "m2", separator);
    add("scwid1", "m2", "組み写真一覧台紙幅");
    group("scwid11", "scwid1",
          {"画面幅と同一", "画面幅の１．２倍", "画面幅の１．５倍", "画面幅の２倍", "画面幅の３倍"},
          0);
    add("justifysep1", "scwid1", separator);
    add("justify1", "scwid1", "両端揃えで並べる");
    add("x4", "m2", separator);
    add("m22", "m2", "横幅間隔");
    group("m221", "m22", {"各写真幅に合わせる", "等間隔"}, 0);
    add("relaysep1", "m2", separator);
    add("relay1", "m2", "詰めて並べ直す");

    add("m3", bar, "  スライドショー（1枚表示）");
    group("m31", "m3", {"開始（昇順）", "開始（降順）", "終了"}, -1);

    // m6 and m8 have empty captions; only m6 is disabled.
    add("m6", bar, "", false, false);
    add("m8", bar, "");

    add("m7", bar, "オプション ");
    add("m71", "m7", "画像枠");
    group("m711", "m71", {"縁無", "縁有"}, 1);
    add("m72", "m7", "背景色");
    add("m73", "m7", "一枚画像表示備考");
    group("m731", "m73", {"備考無", "備考有", "画像NOのみ"}, 2);
    add("shows1", "m7", "一枚表示画像サイズ");
    group("shows11", "shows1",
          {"最大表示（タスクバー表示有り）", "最大表示", "実画像サイズ", "中間サイズ", "小サイズ",
           "自由サイズ（右ドラッグ）"},
          0);
    add("deteil1", "m7", "詳細設定");
    return rows;
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void window();
    void controls_data();
    void controls();
    void controlColours_data();
    void controlColours();
    void workControlsAreNeverSeen();
    void menuItems_data();
    void menuItems();
    void everyMenuEntryIsInTheTable();
    void marksMoveWithinAGroup();

private:
    // Valid only after initTestCase has started the program; before that m_started is empty.
    Form1& form1() { return m_started->program->form1(); }

    // Serves as the started program's home directory; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<StartedProgram> m_started;
};

void TestForm1::initTestCase()
{
    QVERIFY(m_home.isValid());
    writeDefaultSettings(m_home.path());
    m_started = startProgram(m_home.path());
    // A failed start stops the whole test case here, so no later test runs against a missing form.
    QVERIFY(m_started->started);
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));
}

void TestForm1::cleanupTestCase()
{
    // Ends the program when the test case finishes, while the temporary home still exists.
    m_started.reset();
}

void TestForm1::window()
{
    Form1& form = form1();
    // The padding spaces, 33 in the middle and 4 at the end, are compared exactly.
    QCOMPARE(form.windowTitle(), QStringLiteral("操作メニュ") + QString(33, u' ') +
                                     QStringLiteral("【ふわりん堂 TOVA  】") + QString(4, u' '));
    QCOMPARE(form.font().family(), gothic);
    QCOMPARE(form.font().pointSizeF(), 9.75);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes give a fixed-size window, which fits with the missing
    // maximize button.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.menuBar()->isVisible());
    // Positions are in twips. The test converts at 15 twips per pixel (see controls), so 150 and
    // 615 are 10 and 41 pixels.
    QCOMPARE(form.leftTwips(), 150.0);
    QCOMPARE(form.topTwips(), 615.0);
    // The controls' 7080 twips fit below the menu bar.
    QVERIFY(twipsGeometry(form.client()).height >= 7080);
    // The 10000 ms timer must exist but must not yet be running.
    QCOMPARE(form.timer1()->interval(), 10000);
    QVERIFY(!form.timer1()->isActive());
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<double>>("rect");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<double>("fontSize");

    // Unless a row says otherwise, a control is not auto-sized and uses gothic at 9.75 points.
    const auto row = [](const char* name, const QString& caption, QList<double> rect,
                        bool autoSize = false, const QString& font = gothic, double size = 9.75) {
        QTest::newRow(name) << caption << rect << autoSize << font << size;
    };
    const QString none; // lists and images have no caption to compare
    row("Drive1", none, {120, 120, 975, 315}, false, sansSerif, 8.25);
    row("Command10", "フォルダー呼出", {1140, 137, 1875, 315}, false, gothic, 9);
    row("Dir1", none, {120, 540, 2895, 2340});
    // An empty caption written as "" is not null, so unlike `none` it is still compared and must
    // be empty.
    row("Label11", "", {1800, 2448, 1095, 86});
    row("Command7", "一覧表示決定", {1500, 2940, 1455, 375});
    row("Check2", "表示確認", {240, 3060, 1095, 195}, false, gothic, 9);
    row("File1", none, {120, 3300, 2895, 3015});
    // For auto-sized rows only the left and top of rect are checked; the width and height come
    // from the caption's font metrics instead.
    row("Label3", "最終表示ファイル名", {120, 6420, 1755, 195}, true);
    row("Label4", "", {120, 6720, 945, 255}, true);
    row("Label5", "", {1200, 6720, 945, 255}, true);
    row("Label12", "写真表示メニュ", {3660, 180, 1575, 225}, true, gothic, 11.25);
    row("Label9", "縦", {3360, 600, 225, 225}, true, gothic, 11.25);
    row("Text2", "3600", {3720, 480, 855, 435}, false, sansSerif, 13.5);
    row("Command6", "表示消去", {4800, 540, 1050, 375});
    row("Label8", "横", {3360, 1080, 225, 225}, true, uiGothic, 11.25);
    row("Text1", "4800", {3720, 960, 855, 435}, false, sansSerif, 13.5);
    row("Command9", "全消去", {4800, 1020, 1065, 375});
    row("Label1", "表示番号", {3300, 1560, 855, 255});
    row("Label2", "", {4260, 1560, 465, 255}, true, sansSerif, 8.25);
    row("Command8", "１枚拡大", {4800, 1500, 1050, 375}, false, gothic, 9);
    row("Imagex(0)", none, {3240, 1920, 2670, 1995});
    row("Label13", "写真配置移動", {3840, 4140, 1350, 225}, true, gothic, 11.25);
    row("Check3", "全画像移動", {3360, 4440, 1335, 288}, false, gothic, 9);
    row("Check1", "高速移動", {4800, 4440, 1095, 255}, false, gothic, 9);
    row("Command5", "原点", {3300, 4740, 615, 375});
    row("Command3", "上移動", {4320, 4800, 975, 375});
    row("Command2", "左移動", {3840, 5160, 975, 375});
    row("Command1", "右移動", {4860, 5160, 975, 375});
    row("Command4", "下移動", {4320, 5520, 975, 375});
    row("Label10", "スライド時間(秒)", {3180, 6120, 1440, 180}, true, gothic, 9);
    row("Combo1", "5", {4800, 6060, 615, 315}, false, sansSerif, 8.25);
    row("Command11", "スライド終了", {3180, 6360, 1395, 315}, false, gothic, 9);
    row("Image1", none, {3240, 7080, 2655, 1455});
    row("Picture2", none, {360, 7440, 1695, 1515});
    row("Label6", "Label6", {2280, 8640, 975, 375}, false, sansSerif, 8.25);
    row("Label7", "Label7", {4260, 8760, 855, 255}, false, sansSerif, 8.25);
}

void TestForm1::controls()
{
    QFETCH(QString, caption);
    QFETCH(QList<double>, rect);
    QFETCH(bool, autoSize);
    QFETCH(QString, fontName);
    QFETCH(double, fontSize);
    // The data tag is the control's object name, such as "Imagex(0)". The search covers all
    // descendants of the client area, and exactly one match is required.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QWidget*> found = form1().client()->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* control = found.first();
    // A null caption comes from `none` and skips the check.
    if (!caption.isNull())
        QCOMPARE(controlCaption(control), caption);
    const TwipsRect place = twipsGeometry(control);
    QCOMPARE(place.left, rect[0]);
    QCOMPARE(place.top, rect[1]);
    if (autoSize) {
        // An auto-sized label takes its caption's size.
        auto* label = qobject_cast<Label*>(control);
        QVERIFY(label && label->autoSize());
        const QFontMetrics metrics(label->font());
        // At 15 twips per pixel, a caption 117 pixels wide must give a width of 1755 twips.
        QCOMPARE(place.width, 15.0 * metrics.horizontalAdvance(caption));
        QCOMPARE(place.height, 15.0 * metrics.height());
    } else {
        QCOMPARE(place.width, rect[2]);
        QCOMPARE(place.height, rect[3]);
    }
    QCOMPARE(control->font().family(), fontName);
    QCOMPARE(control->font().pointSizeF(), fontSize);
}

void TestForm1::controlColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QColor>("colour");
    // &H00BBGGRR
    const auto bgr = [](unsigned value) {
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    };
    QTest::newRow("File1") << "File1" << QPalette::Base << bgr(0xC0FFC0);
    QTest::newRow("Command7") << "Command7" << QPalette::Button << bgr(0xFFFFC0);
    QTest::newRow("Text2") << "Text2" << QPalette::Base << bgr(0xFFC0C0);
    QTest::newRow("Text1") << "Text1" << QPalette::Base << bgr(0xFFC0C0);
    QTest::newRow("Label12") << "Label12" << QPalette::Window << bgr(0xFFC0C0);
    QTest::newRow("Label2") << "Label2" << QPalette::Window << bgr(0xE0E0E0);
    QTest::newRow("Label13") << "Label13" << QPalette::Window << bgr(0xFFFFC0);
    QTest::newRow("Command5") << "Command5" << QPalette::Button << bgr(0xC0C0FF);
    // All four move buttons share one button colour.
    for (const char* move : {"Command3", "Command2", "Command1", "Command4"})
        QTest::newRow(move) << move << QPalette::Button << bgr(0xFFFF80);
}

void TestForm1::controlColours()
{
    QFETCH(QString, name);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QColor, colour);
    QWidget* control = form1().client()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->palette().color(role), colour);
}

void TestForm1::workControlsAreNeverSeen()
{
    // Anything whose top lies at or below this height is out of sight within the client area.
    const int visibleHeight = form1().client()->height();
    for (const char* name : {"Image1", "Picture2", "Label6", "Label7"}) {
        QWidget* control = form1().client()->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QVERIFY2(!control->isVisible(), name);
        // The whole control starts below the visible area, so being hidden is not its only guard.
        QVERIFY2(control->geometry().top() >= visibleHeight, name);
    }
    // Every other control lies inside the window.
    for (const char* name : {"Label3", "Label4", "File1", "Command11", "Combo1"}) {
        QWidget* control = form1().client()->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control && control->isVisible(), name);
        // geometry().bottom() is the last pixel row, so a value below the height means the control
        // ends inside the area.
        QVERIFY2(control->geometry().bottom() < visibleHeight, name);
    }
}

void TestForm1::menuItems_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // The row name becomes the data tag that menuItems reads back as the action's object name.
    for (const MenuRow& row : menuTable())
        QTest::newRow(qPrintable(row.name))
            << row.holder << row.position << row.caption << row.checked << row.enabled;
}

void TestForm1::menuItems()
{
    QFETCH(QString, holder);
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    QList<QAction*> found;
    // An action reached more than once is counted once; two different actions sharing the name
    // make the count fail.
    for (QAction* action : form1().findChildren<QAction*>(name))
        if (!found.contains(action))
            found.append(action);
    QCOMPARE(found.size(), 1);
    QAction* action = found.first();
    int at = -1;
    QWidget* container = holderOf(&form1(), action, &at);
    QVERIFY(container);
    // An empty holder means the entry sits directly on a menu bar rather than in a named menu.
    if (holder.isEmpty())
        QVERIFY(qobject_cast<QMenuBar*>(container));
    else
        QCOMPARE(container->objectName(), holder);
    QCOMPARE(at, position);
    // "-" in the table stands for a separator, whose text is not compared.
    if (caption == QStringLiteral("-")) {
        QVERIFY(action->isSeparator());
    } else {
        QVERIFY(!action->isSeparator());
        QCOMPARE(action->text(), caption);
    }
    QCOMPARE(action->isChecked(), checked);
    // Only a marked item shows a mark; the others of its group show no empty box.
    QCOMPARE(action->isCheckable(), checked);
    QCOMPARE(action->isEnabled(), enabled);
}

void TestForm1::marksMoveWithinAGroup()
{
    // The form is shown here so this test does not depend on what earlier tests left behind, and
    // it is hidden again at the end.
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    const MenuGroup& modes = form1().menuGroup(QStringLiteral("shows11"));
    // The table marks shows11(0) at start-up, so this choice has to move the mark to index 3.
    QVERIFY(chooseMenuItem(form1(), QStringLiteral("shows11(3)")));
    for (int i = 0; i < modes.size(); ++i) {
        // Every other member must lose both its mark and its checkability, not just the mark.
        QCOMPARE(modes.item(i)->isChecked(), i == 3);
        QCOMPARE(modes.item(i)->isCheckable(), i == 3);
    }
    // Choosing the marked item again keeps its mark.
    QVERIFY(chooseMenuItem(form1(), QStringLiteral("shows11(3)")));
    // Re-choosing the marked item must not toggle it off.
    QCOMPARE(modes.checkedIndex(), 3);
    form1().hide();
}

void TestForm1::everyMenuEntryIsInTheTable()
{
    // The bar's two lines, one under the other, each as wide as the window.
    const QList<QMenuBar*> lines{form1().menuBar(), form1().menuBarSecondLine()};
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    // bottom() is inclusive, so the second line must start on the pixel right after the first line
    // ends.
    QCOMPARE(lines[1]->y(), lines[0]->geometry().bottom() + 1);
    QStringList entries;
    QList<QWidget*> holders;
    for (QMenuBar* line : lines) {
        // Each line must be visible and exactly as wide as the form.
        QCOMPARE(line->width(), form1().width());
        QVERIFY(line->isVisible());
        // Every menu of the bar is seen on it: none is pushed into an overflow button.
        for (QAction* action : line->actions())
            QVERIFY2(line->actionGeometry(action).right() < line->width(),
                     qPrintable(action->objectName()));
        holders.append(line);
    }
    // The program's own menu after the classic ones: the sheet's history.
    QCOMPARE(lines[1]->actions().size(), 1);
    QCOMPARE(lines[1]->actions().first()->objectName(), QStringLiteral("edit1"));
    QCOMPARE(lines[1]->actions().first()->text(), QStringLiteral("編集"));
    // Walks breadth-first through both lines and every submenu. The object name of every action,
    // separators included, is collected once for each place it appears.
    while (!holders.isEmpty()) {
        for (QAction* action : holders.takeFirst()->actions()) {
            entries.append(action->objectName());
            if (action->menu())
                holders.append(action->menu());
        }
    }
    QStringList names;
    for (const MenuRow& row : menuTable())
        names.append(row.name);
    // The edit menu and its two entries are not in menuTable, so they are added here by name.
    names << QStringLiteral("edit1") << QStringLiteral("undo1") << QStringLiteral("redo1");
    // Both lists are sorted so that order does not matter. A repeated name, or an entry missing
    // from either side, still makes them differ.
    entries.sort();
    names.sort();
    QCOMPARE(entries, names);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"

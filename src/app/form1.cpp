// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/program.h"
#include "browse/drivelist.h"
#include "browse/filelist.h"
#include "browse/folderlist.h"
#include "layout/previewfit.h"
#include "sheet/pictureframe.h"
#include "toolkit/colors.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kumi {

namespace {

// Font family names shared by the control table, the window and the lists. windowsFont pairs each
// with a point size.
const QString gothic = QStringLiteral("ＭＳ ゴシック");
const QString sansSerif = QStringLiteral("MS Sans Serif");

// Builds the design table of the window's fixed controls. Each row gives the objectName, the kind,
// the caption and the place in twips as {left, top, width, height}; later fields, where given,
// carry a font, a point size and colour values. createControls makes the controls from these rows,
// and the accessors in form1.h find them again by objectName, so renaming a row here makes its
// accessor return null.
std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    // Colour values shared by several rows, named once so that rows meant to match stay in step.
    const std::uint32_t menuColour = 0x80000004;
    const std::uint32_t windowText = 0x80000008;
    const std::uint32_t moveColour = 0x00FFFF80;
    std::vector<ControlSpec> t = {
        {"Command10", K::Button, "フォルダー呼出", {1140, 137, 1875, 315}, gothic, 9},
        {"Label11", K::Label, "", {1800, 2448, 1095, 86}},
        {"Command7", K::Button, "一覧表示決定", {1500, 2940, 1455, 375}, {}, 0, false, 0x00FFFFC0},
        {"Check2", K::CheckBox, "表示確認", {240, 3060, 1095, 195}, gothic, 9},
        {"Label3", K::Label, "最終表示ファイル名", {120, 6420, 1755, 195}},
        {"Label4", K::Label, "", {120, 6720, 945, 255}, {}, 0, false, menuColour},
        {"Label5", K::Label, "", {1200, 6720, 945, 255}, {}, 0, false, menuColour},
        {"Label12",
         K::Label,
         "写真表示メニュ",
         {3660, 180, 1575, 225},
         gothic,
         11.25,
         false,
         0x00FFC0C0,
         windowText},
        {"Label9", K::Label, "縦", {3360, 600, 225, 225}, gothic, 11.25},
        {"Text2", K::TextBox, "3600", {3720, 480, 855, 435}, sansSerif, 13.5, false, 0x00FFC0C0},
        {"Command6", K::Button, "表示消去", {4800, 540, 1050, 375}},
        {"Label8", K::Label, "横", {3360, 1080, 225, 225}, QStringLiteral("MS UI Gothic"), 11.25},
        {"Text1", K::TextBox, "4800", {3720, 960, 855, 435}, sansSerif, 13.5, false, 0x00FFC0C0},
        {"Command9", K::Button, "全消去", {4800, 1020, 1065, 375}},
        {"Label1", K::Label, "表示番号", {3300, 1560, 855, 255}},
        {"Label2", K::Label, "", {4260, 1560, 465, 255}, sansSerif, 8.25, false, 0x00E0E0E0},
        {"Command8", K::Button, "１枚拡大", {4800, 1500, 1050, 375}, gothic, 9},
        {"Label13",
         K::Label,
         "写真配置移動",
         {3840, 4140, 1350, 225},
         gothic,
         11.25,
         false,
         0x00FFFFC0,
         windowText},
        {"Check3", K::CheckBox, "全画像移動", {3360, 4440, 1335, 288}, gothic, 9},
        {"Check1", K::CheckBox, "高速移動", {4800, 4440, 1095, 255}, gothic, 9},
        {"Command5", K::Button, "原点", {3300, 4740, 615, 375}, {}, 0, false, 0x00C0C0FF},
        {"Command3", K::Button, "上移動", {4320, 4800, 975, 375}, {}, 0, false, moveColour},
        {"Command2", K::Button, "左移動", {3840, 5160, 975, 375}, {}, 0, false, moveColour},
        {"Command1", K::Button, "右移動", {4860, 5160, 975, 375}, {}, 0, false, moveColour},
        {"Command4", K::Button, "下移動", {4320, 5520, 975, 375}, {}, 0, false, moveColour},
        {"Label10", K::Label, "スライド時間(秒)", {3180, 6120, 1440, 180}, gothic, 9},
        {"Combo1", K::ComboBox, "", {4800, 6060, 615, 315}, sansSerif, 8.25},
        {"Command11", K::Button, "スライド終了", {3180, 6360, 1395, 315}, gothic, 9},
        {"Image1", K::Image, "", {3240, 7080, 2655, 1455}},
        {"Picture2", K::PictureBox, "", {360, 7440, 1695, 1515}},
        {"Label6", K::Label, "Label6", {2280, 8640, 975, 375}, sansSerif, 8.25},
        {"Label7", K::Label, "Label7", {4260, 8760, 855, 255}, sansSerif, 8.25},
    };
    // Marks these labels to size themselves to their text. Matching is by name across the whole
    // table, so a name here with no row in the table changes nothing.
    for (const char* autoSized : {"Label3", "Label4", "Label5", "Label12", "Label9", "Label8",
                                  "Label2", "Label13", "Label10"}) {
        for (ControlSpec& row : t)
            if (row.name == QLatin1String(autoSized))
                row.autoSize = true;
    }
    return t;
}

// The frame lines: two boxes on the right half, each with a gap where its heading sits.
struct FrameLine
{
    // Ends of a line in twips of the client area, turned into pixels only when painted.
    int x1, y1, x2, y2;
};
// Eleven lines: one across the top, then the upper box (300 to 4020) and the lower box (4259 to
// 6000). The top edge of each box is drawn as two pieces with a gap, at 3600 to 5460 and at 3660
// to 5400, where Label12 (3660 to 5235) and Label13 (3840 to 5190) sit.
constexpr FrameLine frameLines[] = {
    {0, 0, 8519, 0},          {3179, 300, 3179, 4020},  {6000, 300, 6000, 4020},
    {3179, 4020, 5999, 4020}, {3179, 4259, 3179, 6000}, {6000, 4259, 6000, 6000},
    {3179, 6000, 5999, 6000}, {3179, 300, 3600, 300},   {6000, 300, 5460, 300},
    {3179, 4259, 3660, 4259}, {5400, 4259, 6000, 4259},
};

} // namespace

// m_imagex starts with one ImageBox already made on the client area, and it is the preview that
// buildControls places. The timer has the window as its parent. The menu bar is built before
// setClientAreaTwips so the bar comes on top of the controls' area, and the filter is installed
// last, once the client holds its controls.
Form1::Form1(Program& program)
    : FormWindow(QStringLiteral("Form1"), Border::Fixed), m_program(program),
      m_timer1(new QTimer(this)), m_imagex(QStringLiteral("Imagex"), new ImageBox(client()))
{
    setWindowTitle(QStringLiteral("操作メニュ") + QString(33, u' ') +
                   QStringLiteral("【ふわりん堂 TOVA  】") + QString(4, u' '));
    setFont(windowsFont(gothic, 9.75));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten seconds; the timer is only set up here and is not started.
    m_timer1->setInterval(10000);
    buildMenus();
    // The window is drawn without a frame of its own on the classic desktop; here it has
    // a title bar to be closed by, so the frame and the menu bar come on top of the
    // 7080 twips of controls.
    setClientAreaTwips(6120, 7080);
    placeTwips(150, 615);
    buildControls();
    client()->installEventFilter(this);
}

// Makes the table's controls, then the preview, then the lists.
void Form1::buildControls()
{
    createControls(client(), controlTable());
    ImageBox* preview = m_imagex.at(0);
    preview->setStretch(true);
    followPictureFrame(m_program.sheet(), *preview);
    setTwipsGeometry(preview, {3240, 1920, 2670, 1995});
    // Work controls kept hidden; pathLabel and numberLabel still read Label6 and Label7. Each name
    // here must be a row of controlTable.
    for (const char* work : {"Image1", "Picture2", "Label6", "Label7"})
        client()->findChild<QWidget*>(QString::fromLatin1(work))->hide();
    // Image1 stays hidden but stretches any picture put in it.
    if (auto* holder = client()->findChild<ImageBox*>(QStringLiteral("Image1")))
        holder->setStretch(true);
    buildLists();
}

// The three lists are made by hand, not from the table. They stack down the left side: drives at
// 120, folders from 540 to 2880, files from 3300 to 6315, above Label3 at 6420.
void Form1::buildLists()
{
    m_drive1 = new DriveList(client());
    m_drive1->setFont(windowsFont(sansSerif, 8.25));
    setTwipsGeometry(m_drive1, {120, 120, 975, 315});

    m_dir1 = new FolderList(client());
    setTwipsGeometry(m_dir1, {120, 540, 2895, 2340});

    m_file1 = new FileList(client());
    // Only the Base role changes, so the list's text area takes the colour and the rest of its
    // palette stays as it was.
    QPalette palette = m_file1->palette();
    palette.setColor(QPalette::Base, toQColor(0x00C0FFC0));
    m_file1->setPalette(palette);
    setTwipsGeometry(m_file1, {120, 3300, 2895, 3015});

    // The lists open on the folder that is current when the window is made.
    const QString current = QDir::currentPath();
    m_drive1->setDrive(current);
    m_dir1->setFolder(current);
    m_file1->setFolder(current);
}

// Every item goes into m_items and every indexed group into m_groups under its name. menuItem,
// menuGroup and the accessors in form1.h find them only through those hashes, so a name changed
// here without its accessor gives a null item or an empty group.
void Form1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("Form1_menu"));
    // Menus are drawn in the desktop's menu font, not the window's.
    bar->setFont(windowsFont(QStringLiteral("MS UI Gothic"), 9));
    // Adds one item and records it by name; a later item of the same name would replace the
    // earlier one in m_items.
    const auto item = [this](QMenu* menu, const QString& name, const QString& caption,
                             bool checked = false) {
        QAction* action = addItem(menu, name, caption, checked);
        m_items.insert(name, action);
        return action;
    };
    // A group's items are named name(i): item 3 of group m11 is "m11(3)". `checked` marks the item
    // at that index, and -1 marks none, as for f11, clip11 and m31.
    const auto group = [this, &item](QMenu* menu, const QString& name, const QStringList& captions,
                                     int checked) {
        QList<QAction*> actions;
        for (int i = 0; i < captions.size(); ++i)
            actions.append(
                item(menu, QStringLiteral("%1(%2)").arg(name).arg(i), captions[i], i == checked));
        m_groups.insert(name, MenuGroup(actions));
    };
    // Separators are named but are not recorded in m_items.
    const auto separator = [](QMenu* menu, const char* name) {
        addSeparator(menu, QString::fromLatin1(name));
    };

    QMenu* f1 = addMenu(bar, QStringLiteral("f1"), QStringLiteral("ファイル"));
    // A group of one item, so the close item is closeMenu().item(0) and takes the index handler at
    // the end of this method.
    group(f1, QStringLiteral("f11"), {QStringLiteral("閉じる")}, -1);
    separator(f1, "X21");
    item(f1, QStringLiteral("savejpg11"), QStringLiteral("保存（組写真JPG形式）"));
    separator(f1, "x211");
    item(f1, QStringLiteral("albumsave1"), QStringLiteral("保存（組写真Bmp形式）"));
    item(f1, QStringLiteral("pngsave1"), QStringLiteral("保存（組写真PNG形式）"));
    separator(f1, "KUGIRI");
    QMenu* clip1 = addSubmenu(f1, QStringLiteral("clip1"), QStringLiteral("クリップボードへ転送"));
    group(clip1, QStringLiteral("clip11"),
          {QStringLiteral("組写真一覧から"), QStringLiteral("一枚画像"),
           QStringLiteral("組み写真一覧画面")},
          -1);
    item(f1, QStringLiteral("clip2"), QStringLiteral("クリップボードから一枚画像フォームへ取込み"));
    separator(f1, "docsep1");
    item(f1, QStringLiteral("docsave1"), QStringLiteral("組写真を保存…"));
    item(f1, QStringLiteral("docopen1"), QStringLiteral("組写真を開く…"));
    item(f1, QStringLiteral("print1"), QStringLiteral("印刷…"));
    item(f1, QStringLiteral("pdfsave1"), QStringLiteral("PDF形式で保存…"));

    // The indices 0 to 10 are the caption menu's items that BatchOptions::captions names. That
    // option allows 0 to 5 and 7 to 10, leaving out item 6, "全見出し非表示".
    QMenu* m1 = addMenu(bar, QStringLiteral("m1"), QStringLiteral("  見出し"));
    group(m1, QStringLiteral("m11"),
          {QStringLiteral("見出しなし"), QStringLiteral("ファイル名"),
           QStringLiteral("フォルダー+ファイル名"), QStringLiteral("作成日時"),
           QStringLiteral("ファイルサイズ"), QStringLiteral("表示NO"),
           QStringLiteral("全見出し非表示"), QStringLiteral("撮影日時"), QStringLiteral("カメラ"),
           QStringLiteral("撮影情報"), QStringLiteral("書式指定…")},
          0);
    separator(m1, "x20");
    item(m1, QStringLiteral("m11x"), QStringLiteral("全見出し呼出"));
    item(m1, QStringLiteral("recaption1"), QStringLiteral("見出しを付け直す"));
    item(m1, QStringLiteral("captionfit1"), QStringLiteral("見出しを画像の幅に収める"));
    item(m1, QStringLiteral("ordertaken1"), QStringLiteral("撮影日時順に並べる"));
    separator(m1, "x24");
    QMenu* al1 = addSubmenu(m1, QStringLiteral("al1"), QStringLiteral("アルバム見出"));
    group(al1, QStringLiteral("al11"),
          {QStringLiteral("無し"), QStringLiteral("有り"), QStringLiteral("表示内容設定")}, 0);
    separator(m1, "x1");
    QMenu* m12 = addSubmenu(m1, QStringLiteral("m12"), QStringLiteral("背景色"));
    group(m12, QStringLiteral("m121"), {QStringLiteral("背景色設定"), QStringLiteral("背景色無し")},
          0);
    separator(m1, "x22");
    QMenu* m13 = addSubmenu(m1, QStringLiteral("m13"), QStringLiteral("見出し枠"));
    group(m13, QStringLiteral("m131"), {QStringLiteral("枠有り"), QStringLiteral("枠無し")}, 0);
    separator(m1, "X23");
    QMenu* m14 = addSubmenu(m1, QStringLiteral("m14"), QStringLiteral("フォント(文字）サイズ"));
    group(m14, QStringLiteral("m141"),
          {QStringLiteral("標準"), QStringLiteral("中"), QStringLiteral("大")}, 0);

    QMenu* m2 = addMenu(bar, QStringLiteral("m2"), QStringLiteral("  サイズ"));
    // Item 3, 4800x3600, starts checked, matching the starting texts of the size boxes: Text1 (横)
    // 4800 and Text2 (縦) 3600.
    group(m2, QStringLiteral("m21"),
          {QStringLiteral("2000x1500"), QStringLiteral("2800x2100"), QStringLiteral("3600x2700"),
           QStringLiteral("4800x3600"), QStringLiteral("7200x5400"), QStringLiteral("9600x7200"),
           QStringLiteral("10800x8100"), QStringLiteral("12000x9000")},
          3);
    separator(m2, "X3");
    QMenu* scwid1 = addSubmenu(m2, QStringLiteral("scwid1"), QStringLiteral("組み写真一覧台紙幅"));
    // Indices 0 to 4 are the values of BatchOptions::widthRule.
    group(scwid1, QStringLiteral("scwid11"),
          {QStringLiteral("画面幅と同一"), QStringLiteral("画面幅の１．２倍"),
           QStringLiteral("画面幅の１．５倍"), QStringLiteral("画面幅の２倍"),
           QStringLiteral("画面幅の３倍")},
          0);
    separator(scwid1, "justifysep1");
    // Marked from the composer's options, as the groups are.
    item(scwid1, QStringLiteral("justify1"), QStringLiteral("両端揃えで並べる"));
    separator(m2, "x4");
    QMenu* m22 = addSubmenu(m2, QStringLiteral("m22"), QStringLiteral("横幅間隔"));
    // Index 0 is proportional spacing and 1 is equal spacing, as BatchOptions::spacing counts
    // them.
    group(m22, QStringLiteral("m221"),
          {QStringLiteral("各写真幅に合わせる"), QStringLiteral("等間隔")}, 0);
    separator(m2, "relaysep1");
    item(m2, QStringLiteral("relay1"), QStringLiteral("詰めて並べ直す"));

    QMenu* m3 = addMenu(bar, QStringLiteral("m3"), QStringLiteral("  スライドショー（1枚表示）"));
    group(m3, QStringLiteral("m31"),
          {QStringLiteral("開始（昇順）"), QStringLiteral("開始（降順）"), QStringLiteral("終了")},
          -1);

    QMenu* m6 = addMenu(bar, QStringLiteral("m6"), QString());
    m6->menuAction()->setEnabled(false);
    addMenu(bar, QStringLiteral("m8"), QString());

    QMenu* m7 = addMenu(bar, QStringLiteral("m7"), QStringLiteral("オプション "));
    QMenu* m71 = addSubmenu(m7, QStringLiteral("m71"), QStringLiteral("画像枠"));
    group(m71, QStringLiteral("m711"), {QStringLiteral("縁無"), QStringLiteral("縁有")}, 1);
    item(m7, QStringLiteral("m72"), QStringLiteral("背景色"));
    QMenu* m73 = addSubmenu(m7, QStringLiteral("m73"), QStringLiteral("一枚画像表示備考"));
    group(m73, QStringLiteral("m731"),
          {QStringLiteral("備考無"), QStringLiteral("備考有"), QStringLiteral("画像NOのみ")}, 2);
    QMenu* shows1 = addSubmenu(m7, QStringLiteral("shows1"), QStringLiteral("一枚表示画像サイズ"));
    group(shows1, QStringLiteral("shows11"),
          {QStringLiteral("最大表示（タスクバー表示有り）"), QStringLiteral("最大表示"),
           QStringLiteral("実画像サイズ"), QStringLiteral("中間サイズ"), QStringLiteral("小サイズ"),
           QStringLiteral("自由サイズ（右ドラッグ）")},
          0);
    item(m7, QStringLiteral("deteil1"), QStringLiteral("詳細設定"));

    // The sheet's history: items that name their step (historymenu). The bar has no room
    // after "オプション", so their menu opens the bar's second line, as a classic menu bar
    // wraps; the window holds the items too, for their keys.
    QMenu* edit1 = addMenu(menuBarSecondLine(), QStringLiteral("edit1"), QStringLiteral("編集"));
    // Both items start disabled.
    for (const auto& [name, caption] :
         {std::pair(QStringLiteral("undo1"), QStringLiteral("元に戻す")),
          std::pair(QStringLiteral("redo1"), QStringLiteral("やり直し"))}) {
        QAction* action = item(edit1, name, caption);
        action->setEnabled(false);
        addAction(action);
    }

    // The keys a desktop user tries first, shown beside their items; the sheet window
    // takes them too (keyItems).
    sheetFileSaveItem()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    sheetFileOpenItem()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    printItem()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The one item of group f11, "閉じる".
    closeMenu().item(0)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    undoItem()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo takes two keys. The first in the list, Ctrl+Y, is the one shown beside the item.
    redoItem()->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    // The group of one: "閉じる" ends the program at once, once changes not kept were
    // asked about.
    onMenu(closeMenu(), [this](int) {
        // When mayEnd returns false, the program goes on.
        if (m_program.mayEnd())
            m_program.endNow();
    });
}

// The same six actions that got their shortcuts in buildMenus. The close item is read straight
// from m_groups because this method is const and closeMenu is not; value() gives an empty group
// when f11 is missing.
QList<QAction*> Form1::keyItems() const
{
    return {sheetFileSaveItem(), sheetFileOpenItem(),
            printItem(),         m_groups.value(QStringLiteral("f11")).item(0),
            undoItem(),          redoItem()};
}

// previewFit turns the height/width ratio into a size in twips. The box is resized before the
// picture is set, so the picture is stretched to the new size.
void Form1::showPreview(const QImage& picture, double ratio)
{
    ImageBox* preview = m_imagex.at(0);
    const QSizeF size = previewFit(ratio);
    resizeTwips(preview, size.width(), size.height());
    preview->setStretch(true);
    preview->setPicture(picture);
}

void Form1::clearPreview()
{
    m_imagex.at(0)->clearPicture();
}

// Looked up by objectName on each call; null when no child of that name and type exists.
QComboBox* Form1::combo1() const
{
    return client()->findChild<QComboBox*>(QStringLiteral("Combo1"));
}

// Null also when the name belongs to a control of another type, such as a button's name passed
// here.
Label* Form1::label(const QString& name) const
{
    return client()->findChild<Label*>(name);
}

QPushButton* Form1::button(const QString& name) const
{
    return client()->findChild<QPushButton*>(name);
}

QCheckBox* Form1::checkBox(const QString& name) const
{
    return client()->findChild<QCheckBox*>(name);
}

QLineEdit* Form1::textBox(const QString& name) const
{
    return client()->findChild<QLineEdit*>(name);
}

// Null for a name that buildMenus never registered.
QAction* Form1::menuItem(const QString& name) const
{
    return m_items.value(name);
}

// operator[] inserts an empty group under an unknown name, so a mistyped name gives an empty group
// rather than a failure. The reference is good only until m_groups next changes.
MenuGroup& Form1::menuGroup(const QString& name)
{
    return m_groups[name];
}

// One copy of the handler is shared by all the group's connections through the shared_ptr, so it
// is moved once and lives as long as any connection does. Each connection captures its own index,
// so choosing item 2 of m31 calls handler(2). A second onMenu on the same group adds its handler
// beside the first rather than replacing it.
void Form1::onMenu(const MenuGroup& group, std::function<void(int)> handler)
{
    const auto shared = std::make_shared<std::function<void(int)>>(std::move(handler));
    for (int i = 0; i < group.size(); ++i)
        connect(group.item(i), &QAction::triggered, this, [shared, i] { (*shared)(i); });
}

// A null item connects nothing, so an accessor that finds no item is ignored here.
void Form1::onMenu(QAction* item, std::function<void()> handler)
{
    if (item)
        connect(item, &QAction::triggered, this, std::move(handler));
}

// Paints the frame lines on the client's own paint events. Each end is turned from twips to pixels
// on x and y separately at the current screen scale.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client() && event->type() == QEvent::Paint) {
        QPainter painter(client());
        painter.setPen(QPen(Qt::black, 1));
        const TwipsScale scale = screenScale();
        for (const FrameLine& line : frameLines)
            painter.drawLine(scale.toPixelsX(line.x1), scale.toPixelsY(line.y1),
                             scale.toPixelsX(line.x2), scale.toPixelsY(line.y2));
        // False passes the event on, so the client still handles its paint after the lines are
        // drawn.
        return false;
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace kumi

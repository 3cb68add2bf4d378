// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/form8.h"

#include "app/program.h"
#include "browse/filelist.h"
#include "export/savenames.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace kumi {

namespace {

constexpr std::uint32_t paleGreen = 0x00C0FFC0;

std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    return {
        {"Label1", K::Label, "指定フォルダ", {0, 120, 1335, 255}},
        {"Label2", K::Label, "Label2", {1380, 120, 3315, 255}, {}, 0, false, paleGreen},
        {"Label6", K::Label, "既存ファイル名リスト", {0, 480, 2115, 315}},
        {"Label3", K::Label, "保存ファイル名", {0, 1920, 1695, 255}, {}, 0, false, paleGreen},
        {"Text1", K::TextBox, "", {0, 2190, 3195, 285}},
        {"Command1", K::Button, "OK", {3240, 2100, 495, 375}},
        {"Label4", K::Label, "例： gazou   （拡張子自動追加）", {60, 2580, 3615, 255}},
        {"Label5", K::Label, "ＪＰＧ圧縮率 ％", {0, 3060, 1635, 255}},
        {"Combo1", K::ComboBox, "", {1680, 3000, 1335, 315}},
    };
}

} // namespace

Form8::Form8(Program& program)
    : FormWindow(QStringLiteral("Form8"), Border::Fixed), m_program(program),
      m_file1(new FileList(client()))
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("保存ファイル名入力"));
    setFont(windowsFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    // The classic dialog's 3810 x 3375 twips hold its title bar as well; with today's
    // taller frames the compression box would fall below the edge, so the frame comes on
    // top of the controls' area.
    setClientAreaTwips(3810, 3375);
    placeTwips(60, 345);
    createControls(client(), controlTable());
    m_file1->setSelectionMode(QAbstractItemView::SingleSelection);
    setTwipsGeometry(m_file1, {0, 780, 3735, 1065});
    connect(m_file1, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { fileClicked(item->text()); });
    connect(command1(), &QPushButton::clicked, this, &Form8::okClicked);
    load();
}

Label* Form8::label2() const
{
    return client()->findChild<Label*>(QStringLiteral("Label2"));
}

QLineEdit* Form8::text1() const
{
    return client()->findChild<QLineEdit*>(QStringLiteral("Text1"));
}

QPushButton* Form8::command1() const
{
    return client()->findChild<QPushButton*>(QStringLiteral("Command1"));
}

QComboBox* Form8::combo1() const
{
    return client()->findChild<QComboBox*>(QStringLiteral("Combo1"));
}

QStringList Form8::fileEntries() const
{
    QStringList names;
    for (int row = 0; row < m_file1->count(); ++row)
        names.append(m_file1->item(row)->text());
    return names;
}

void Form8::load()
{
    // The list shows the picture files of the save folder, whatever the case of their
    // extensions; the overwrite test compares the names exactly.
    m_file1->setFolder(m_program.state().savefolder);
    combo1()->addItems({"30", "40", "50", "60", "70", "80", "85", "90", "95", "98", "99", "100"});
    combo1()->setEditText(QStringLiteral("80"));
}

void Form8::fileClicked(const QString& fileName)
{
    text1()->setText(nameBeforeFirstDot(fileName));
}

void Form8::okClicked()
{
    // A compression text that is no whole 16-bit number keeps no valid percentage: the
    // JPEG save then refuses it, the BMP save does not use it.
    m_program.state().jpgrate = compressionPercent(combo1()->currentText()).value_or(-1);
    hide();
}

void Form8::showAndWait()
{
    // A modal dialog, as QDialog::exec is: the save goes on with the name typed only once
    // the dialog is hidden or closed, and meanwhile the dialog's own events must run (the
    // list, the name box, "OK") while the other windows take no input. This is the one
    // place a save waits in a loop of its own.
    QPointer<Form8> self(this);
    QEventLoop loop;
    connect(this, &Form8::hidden, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    bringToFront();
    if (self && isVisible())
        loop.exec();
}

void Form8::hideEvent(QHideEvent* event)
{
    FormWindow::hideEvent(event);
    emit hidden();
}

void Form8::unloading()
{
    m_program.state().saveabort = 1;
}

} // namespace kumi

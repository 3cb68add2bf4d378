// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/form6.h"

#include "app/program.h"
#include "sheet/captionrules.h"
#include "sheet/sheetmodel.h"
#include "toolkit/colors.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/screen.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kumi {

namespace {

const QString gothic = QStringLiteral("ＭＳ ゴシック");

std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    return {
        {"Text1", K::TextBox, "", {240, 120, 3855, 495}, gothic, 15.75, true},
        {"Label3", K::Label, "フォント集類", {240, 720, 1575, 255}, gothic, 9.75},
        {"Combo2", K::ComboBox, "Combo2", {1800, 720, 2295, 315}, gothic, 9.75},
        {"Label2", K::Label, "フォントサイズ", {240, 1200, 1575, 255}, gothic, 9.75},
        {"Combo1", K::ComboBox, "Combo1", {1800, 1200, 1455, 315}, gothic, 9.75},
        {"Command1", K::Button, "ＯＫ", {3360, 1200, 735, 375}, gothic, 9.75},
    };
}

template <typename T> T* child(QWidget* client, const char* name)
{
    return client->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

Form6::Form6(Program& program)
    : FormWindow(QStringLiteral("Form6"), Border::Fixed), m_program(program)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("組写真アルバム題名入力"));
    setFont(windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 9.75));
    // The frame comes on top of the 4350 x 1755 twips of controls: inside that size with
    // today's title bars the size box and "ＯＫ" would fall below the edge.
    setClientAreaTwips(4350, 1755);
    createControls(client(), controlTable());
    m_text1 = child<QLineEdit>(client(), "Text1");
    m_combo1 = child<QComboBox>(client(), "Combo1");
    m_combo2 = child<QComboBox>(client(), "Combo2");
    m_command1 = child<QPushButton>(client(), "Command1");
    connect(m_command1, &QPushButton::clicked, this, &QWidget::hide);
    load();
}

Form6::~Form6()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Form6::load()
{
    m_combo1->addItems(titleSizeChoices());
    m_combo1->setEditText(titleSizeDefault());
    m_combo2->addItems(titleFontChoices());
    m_combo2->setEditText(titleFontDefault());
    const SheetCaption& title = m_program.sheet().title();
    QPalette pal = m_text1->palette();
    pal.setColor(QPalette::Base, toQColor(title.look.backColour));
    m_text1->setPalette(pal);
    m_text1->setText(title.text);
}

void Form6::showModal()
{
    // A modal dialog, as QDialog::exec is: the title step goes on with what the user typed
    // only once the dialog is hidden or closed, and meanwhile the dialog's own events must
    // run (typing, choosing, "ＯＫ") while the other windows take no input. This is the one
    // place the title step waits in a loop of its own.
    QEventLoop loop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    bringToFront();
    // The close box unloads the dialog: the guard tells whether it is still there.
    const QPointer<Form6> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_modalLoop = nullptr;
        setWindowModality(Qt::NonModal);
    }
}

void Form6::hideEvent(QHideEvent* event)
{
    FormWindow::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace kumi

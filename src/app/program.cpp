// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/form1.h"
#include "app/form7.h"
#include "app/installtree.h"
#include "app/settingsfile.h"
#include "browse/browseconnections.h"
#include "browse/lastfolder.h"
#include "export/exportconnections.h"
#include "export/form8.h"
#include "layout/layoutconnections.h"
#include "layout/slotpreparer.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/form6.h"
#include "sheet/sheetconnections.h"
#include "toolkit/accessibility.h"
#include "toolkit/appidentity.h"
#include "toolkit/dialogs.h"
#include "toolkit/drag.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "toolkit/translations.h"
#include "viewer/fitting.h"
#include "viewer/form3.h"
#include "viewer/viewerconnections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace kumi {

Program::Program(std::unique_ptr<Dialogs> dialogs)
    : m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
      m_drag(std::make_unique<DragController>()), m_quit([] { QCoreApplication::quit(); }),
      m_programFolder(QCoreApplication::applicationDirPath())
{
    registerFontSubstitutes();
    installAccessibility();
    installJapaneseTranslations();
    installProgramIdentity();
    m_composer.setWorkers(layoutWorkers());
    connect(&m_composer, &Composer::optionsChanged, this, &Program::followComposer);
    connect(&m_composer, &Composer::settingsChanged, this, &Program::followComposer);
    connect(&m_composer, &Composer::slotLaid, this, &Program::followComposer);
    connect(&m_composer.sheet(), &SheetModel::slotChanged, this, [this](int n, unsigned changes) {
        if (n > 0 && (changes & ChangeAdded))
            followComposer();
    });
    connect(&m_composer.sheet(), &SheetModel::sheetChanged, this, &Program::followComposer);
    connect(&m_composer.sheet(), &SheetModel::selectionChanged, this, &Program::showSelection);
}

void Program::followComposer()
{
    const SheetModel& sheet = m_composer.sheet();
    m_state.maxid = std::int16_t(sheet.maxid());
    for (const SheetSlot& slot : sheet.laidSlots())
        if (m_state.picpath(slot.number) != slot.path)
            m_state.picpath.set(slot.number, slot.path);
    const LayoutSettings& settings = m_composer.settings();
    m_state.topmargin = settings.values[0];
    m_state.xgap = settings.values[1];
    m_state.ygap = settings.values[2];
    m_state.capx = settings.values[3];
    m_state.capy = settings.values[4];
    m_state.setlabel = settings.labels;
    const LayoutOptions& options = m_composer.options();
    m_state.kankaku = std::int16_t(options.spacing);
    m_state.labelno = std::int16_t(options.captionKind);
    m_state.sw = m_composer.wrapWidth();
    m_state.maxtop = m_composer.lowestEdge();
}

void Program::showSelection()
{
    const int n = m_composer.sheet().selection();
    const QString caption = n == 0 ? QString() : QString::number(n);
    m_state.indexn2 = Value(caption);
    if (FormWindow* f1 = loadedForm(1))
        if (Label* label = static_cast<Form1*>(f1)->selectionLabel())
            label->setCaption(caption);
}

void Program::previewSelection()
{
    Form1& f1 = form1();
    const SheetModel& sheet = m_composer.sheet();
    if (const SheetSlot* slot = sheet.slot(sheet.selection())) {
        const QRectF& place = slot->place;
        f1.showPreview(slot->bitmap, static_cast<float>(place.height() / place.width()));
    } else {
        f1.clearPreview();
    }
}

Program::~Program()
{
    for (auto& form : m_forms)
        delete form.data();
}

void Program::setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

template <typename Form> Form& Program::touch(int number)
{
    if (!m_forms[number]) {
        auto* form = new Form(*this);
        m_closing[number] = false;
        m_forms[number] = form;
        wire(number, form);
    }
    return static_cast<Form&>(*m_forms[number]);
}

Form1& Program::form1()
{
    return touch<Form1>(1);
}
Form2& Program::form2()
{
    return touch<Form2>(2);
}
Form3& Program::form3()
{
    return touch<Form3>(3);
}
Form4& Program::form4()
{
    return touch<Form4>(4);
}
Form6& Program::form6()
{
    return touch<Form6>(6);
}
Form7& Program::form7()
{
    return touch<Form7>(7);
}
Form8& Program::form8()
{
    return touch<Form8>(8);
}

FormWindow* Program::loadedForm(int number) const
{
    if (number < 1 || number > 8 || m_closing[number])
        return nullptr;
    return m_forms[number];
}

void Program::wire(int number, FormWindow* form)
{
    connect(form, &FormWindow::closing, this, [this, number] { unload(number); });
    // Closing the operation or the sheet window ends the program.
    if (number == 1 || number == 2)
        form->setMayClose([this] { return mayEnd(); });
    if (number <= 3)
        connect(form, &FormWindow::keyDown, this, &Program::switchWindow);
    // The sheet window takes the operation window's keys (Ctrl+S, ...) as well.
    if (number == 2 && loadedForm(1))
        form->addActions(static_cast<Form1*>(loadedForm(1))->keyItems());
    emit loaded(number);
}

void Program::switchWindow(int keyCode)
{
    FormWindow* target = nullptr;
    if (keyCode == keyF1)
        target = &form1();
    else if (keyCode == keyF2)
        target = &form2();
    if (!target)
        return;
    target->setWindowStateClassic(stateNormal);
    target->show();
    target->bringToFront();
}

void Program::unload(int number)
{
    FormWindow* form = loadedForm(number);
    if (!form)
        return;
    m_closing[number] = true;
    form->unloading();
    // Closing a main window closes the others: the operation window takes the sheet, the
    // viewer and the colour picker with it; the sheet window takes everything.
    if (number == 1) {
        for (int other : {2, 3, 4})
            unload(other);
    } else if (number == 2) {
        for (int other : {1, 3, 4, 6, 7, 8})
            unload(other);
    }
    form->hide();
    form->deleteLater();
    m_forms[number] = nullptr;
    m_closing[number] = false;
    emit unloaded(number);
    const bool anyLeft =
        std::any_of(m_forms.begin(), m_forms.end(), [](const auto& f) { return !f.isNull(); });
    if (!anyLeft && !m_ended) {
        m_ended = true;
        m_quit();
    }
}

void Program::endNow()
{
    m_ended = true;
    m_quit();
}

LayoutSettings Program::settingsInForce() const
{
    return m_composer.settings();
}

void Program::applySettings(const LayoutSettings& settings)
{
    m_composer.setSettings(settings);
}

QString Program::settingsFolder() const
{
    return m_installed ? userConfigFolder() : QDir::currentPath();
}

void Program::writesettings()
{
    const QString path = QDir(settingsFolder()).filePath(QString::fromLatin1(settingsFileName));
    if (!writeSettingsFile(path, settingsInForce())) {
        m_dialogs->messageBox(QStringLiteral("設定ファイル %1 に書き込めませんでした。")
                                  .arg(QDir::toNativeSeparators(path)),
                              MessageButtons::Ok, QStringLiteral("メッセージ"));
    }
}

void Program::showDetailSettings()
{
    // A dialog discarded with its close box comes back with the values in force.
    const bool fresh = !loadedForm(7);
    Form7& dialog = form7();
    if (fresh)
        dialog.showValuesInForce();
    dialog.show();
    dialog.bringToFront();
}

void Program::connectSubsystems()
{
    form1().onMenu(form1().detailSettingsItem(), [this] { showDetailSettings(); });
    installBrowse(*this);
    installLayout(*this);
    installSheet(*this);
    installViewer(*this);
    installExport(*this);
}

bool Program::start()
{
    // Installed, the program keeps its settings in the user's own folder, seeded with the
    // shipped default on the first start, and its lists open where the user was; a
    // failed seed shows as the missing settings file below.
    m_installed = runsInstalled(m_programFolder);
    if (m_installed) {
        seedUserSettings(m_programFolder, userConfigFolder());
        QDir::setCurrent(openingFolderForUser());
    }

    Form1& f1 = form1();
    form2();
    form3();
    connectSubsystems();
    // The slideshow timer is off and the seconds box offers its choices.
    f1.timer1()->stop();
    QComboBox* seconds = f1.combo1();
    seconds->clear();
    seconds->addItems({QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"),
                       QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")});
    seconds->setEditText(QStringLiteral("5"));

    Form3& f3 = form3();
    for (Label* readout : f3.readoutLabels())
        readout->hide();
    f3.numberLabel()->show();

    Form2& f2 = form2();
    const ScreenTwips screen = screenTwips();
    m_composer.setScreen(screen);
    // The sheet window's controls gave the model its looks; the composer sizes it.
    m_composer.startSheet();

    f2.text1()->hide();
    f3.numberLabel()->setCaption(QStringLiteral("  N0. 1"));

    // A settings file named on the command line is read where it is; otherwise the
    // program's own, or the user's own when installed.
    const QString folder =
        m_settingsPath.isEmpty() ? settingsFolder() : QFileInfo(m_settingsPath).absolutePath();
    const auto settings = readSettingsFile(
        m_settingsPath.isEmpty() ? QDir(folder).filePath(QString::fromLatin1(settingsFileName))
                                 : m_settingsPath);
    if (!settings && !m_settingsPath.isEmpty()) {
        // A file the user named is named back, with what is wrong with it.
        m_dialogs->messageBox(
            QStringLiteral("設定ファイル %1 を読めません（%2）。起動できません。")
                .arg(QDir::toNativeSeparators(m_settingsPath), settingsFileProblem(m_settingsPath)),
            MessageButtons::Ok);
        return false;
    }
    if (!settings) {
        // The second line tells the user where the file was looked for.
        m_dialogs->messageBox(
            QStringLiteral(
                "初期設定データファイル bsize01.INI  が無いか。壊れています。起動できません。") +
                QLatin1Char('\n') + QDir::toNativeSeparators(folder),
            MessageButtons::Ok);
        return false;
    }
    applySettings(*settings);

    form7().showValuesInForce();

    m_state.scrw = Value(screen.width);
    m_state.scrh = Value(screen.height);
    // The fitting box is the first display mode's: the screen on a 4:3 screen, and no
    // higher than the screen shows on a wider one.
    const TwipsRect box =
        modeGeometry(0, screen.width, screen.height, screen.availableTop, screen.availableHeight)
            .picture;
    m_state.pwidth3 = toInt32(box.width).value_or(0);
    m_state.pheight3 = toInt32(box.height).value_or(0);

    // The installed program stays in the folder its lists opened on: its own folder holds
    // nothing of the user's.
    if (!m_installed)
        QDir::setCurrent(m_programFolder);
    return true;
}

bool Program::startAndShow()
{
    if (!start())
        return false;
    form1().show();
    return true;
}

} // namespace kumi

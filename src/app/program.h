// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/state.h"
#include "layout/composer.h"
#include "sheet/sheetmodel.h"
#include "toolkit/dialogs.h"
#include "toolkit/drag.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

namespace kumi {

class FormWindow;
class Form1;
class Form2;
class Form3;
class Form4;
class Form6;
class Form7;
class Form8;
struct LayoutSettings;

// Owns the program-wide state and the eight windows. A window is made on first touch
// (hidden, its load step run) and lives until it is closed, which unloads it; touching it
// again makes it afresh.
class Program : public QObject
{
    Q_OBJECT
public:
    explicit Program(std::unique_ptr<Dialogs> dialogs = {});
    ~Program() override;

    SharedState& state() { return m_state; }
    // What composes the sheet: the options, the settings, the model and the layout.
    Composer& composer() { return m_composer; }
    // The composed sheet; the sheet window shows it.
    SheetModel& sheet() { return m_composer.sheet(); }
    Dialogs& dialogs() { return *m_dialogs; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs);
    DragController& drag() { return *m_drag; }

    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();
    Form6& form6();
    Form7& form7();
    Form8& form8();
    // The window numbered 1 to 8 if it is loaded, else nullptr; touches nothing.
    FormWindow* loadedForm(int number) const;

    // Start-up: prepares the windows, reads the settings file from the current folder and
    // makes the program's folder current. The installed program (see installtree.h) reads
    // it from the user's own folder instead and opens its lists where the user was. False
    // (after the failure message) when the settings cannot be read; no window has been
    // shown then.
    bool start();
    // Start-up and showing the operation window.
    bool startAndShow();

    // Unloads window `number` with the closing rules of the main windows.
    void unload(int number);
    // Ends the program at once, without any window's closing steps ("閉じる").
    void endNow();
    // Asked before the program ends by the user's hand ("閉じる", the close box of the
    // operation or the sheet window): false when the user chose to go on.
    void setEndQuestion(std::function<bool()> question) { m_endQuestion = std::move(question); }
    bool mayEnd() { return !m_endQuestion || m_endQuestion(); }
    // What ending means: quitting the event loop by default; tests record it instead.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    // The window switching keys of the three main windows: F1 the operation window,
    // F2 the sheet window, each restored and brought to the front.
    void switchWindow(int keyCode);

    // The folder whose settings file is read and written: the current folder, which after
    // start-up is the program's own; for the installed program the user's own folder.
    QString settingsFolder() const;
    bool installed() const { return m_installed; }

    // Shows the model's selection in indexn2 and Label2's caption (the empty text for none).
    void refreshSelection() { showSelection(); }
    // The operation window's preview shows the selected picture's slot bitmap, or nothing
    // when no picture is selected.
    void previewSelection();

    // The settings values in force, and writing them to the settings file of the settings
    // folder (a failed write says so and leaves the old file whole).
    LayoutSettings settingsInForce() const;
    void applySettings(const LayoutSettings& settings);
    void writesettings();
    // "詳細設定": shows the detail settings dialog without blocking the other windows.
    void showDetailSettings();

    // The folder start-up makes current (the program's own); tests may point it elsewhere.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // The settings file start-up reads: bsize01.INI of the current folder unless told.
    void setSettingsPath(const QString& path) { m_settingsPath = path; }

signals:
    // A window was made (number 1 to 8, loadedForm), hidden, its load step run.
    void loaded(int number);
    // A window was unloaded (number 1 to 8).
    void unloaded(int number);

private:
    template <typename Form> Form& touch(int number);
    // Each subsystem connects its handlers to the windows' controls and menus.
    void connectSubsystems();
    void wire(int number, FormWindow* form);
    // The shared names that are views of the composer: maxid, picpath, the settings
    // values, kankaku, labelno, sw and maxtop.
    void followComposer();
    // indexn2 and the caption of Label2 show the model's selection.
    void showSelection();

    SharedState m_state;
    Composer m_composer;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<DragController> m_drag;
    std::array<QPointer<FormWindow>, 9> m_forms;
    std::array<bool, 9> m_closing{};
    std::function<void()> m_quit;
    std::function<bool()> m_endQuestion;
    QString m_programFolder;
    bool m_installed = false;
    QString m_settingsPath;
    bool m_ended = false;
};

} // namespace kumi

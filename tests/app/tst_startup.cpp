// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/form7.h"
#include "app/settingsfile.h"
#include "sheet/form2.h"
#include "sheet/sheetdesign.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

using namespace kumi;
using namespace kumi::test;

namespace {

const QString failureMessage =
    QStringLiteral("初期設定データファイル bsize01.INI  が無いか。壊れています。起動できません。");

// Writes the bytes to the path, replacing any file already there. A failed open records a test
// failure and returns from this helper only, so the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Looks a button up by its object name among the children of the detail dialog's client area. The
// result is null when no child has that name.
QPushButton* form7Button(Program& program, const char* name)
{
    return program.form7().client()->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Opens the detail settings dialog from its menu item on the shown operation window.
void openDetailDialog(Program& program)
{
    // The menu belongs to the operation window, so that window is shown and exposed first. The
    // dialog must then be on screen before any test touches its controls.
    program.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form1()));
    QVERIFY(chooseMenuItem(program.form1(), QStringLiteral("deteil1")));
    QVERIFY(QTest::qWaitForWindowExposed(&program.form7()));
}

// Clicks a button of the dialog as a person does.
void press(Program& program, const char* name)
{
    // Goes through clickOn rather than calling the button's slot, so the press takes the same path
    // as real mouse input.
    clickOn(form7Button(program, name));
}

} // namespace

// Each test makes fresh temporary folders and starts its own program in them, so no test depends
// on settings or windows left behind by another.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void startUpPreparesTheWindowsAndState();
    void startUpFailsWithoutGoodSettings_data();
    void startUpFailsWithoutGoodSettings();
    void theSettingsComeFromTheStartFolderAndTheProgramFolderBecomesCurrent();
    void functionKeysSwitchTheMainWindows_data();
    void functionKeysSwitchTheMainWindows();
    void closingAMainWindowEndsTheProgram_data();
    void closingAMainWindowEndsTheProgram();
    void closeMenuEndsAtOnce();
    void detailDialogAppliesAndResets();
    void everyControlOfTheDetailDialogShows();
    void detailDialogKeepsAValueForABadBox_data();
    void detailDialogKeepsAValueForABadBox();
    void saveWritesTheValuesInForceByteForByte();
    void aLabelWithAQuoteIsSavedSoTheNextStartReadsIt();
    void detailDialogIsDiscardedByItsCloseBox();
    void aFailedSaveSaysSoAndKeepsWhatWasThere();
    void theCommandLineSheetHasTheSheetWindowsDesign();
};

// The command line, which has no sheet window, starts its sheet from designSheet: the same
// title, templates and colour as the sheet window's controls give the model.
void TestStartup::theCommandLineSheetHasTheSheetWindowsDesign()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    QVERIFY(started->started);
    const SheetModel& window = started->program->sheet();
    // A bare model that gets only the window's scale, so any difference after designSheet comes
    // from the design step and not from scale.
    SheetModel designed;
    designed.setScale(window.scale());
    // designSheet gets the application palette's window colour, so the background compared next
    // depends on that colour.
    designSheet(designed, QGuiApplication::palette().color(QPalette::Window));
    QCOMPARE(designed.background(), window.background());
    QCOMPARE(designed.slotTemplatePlace(), window.slotTemplatePlace());
    QCOMPARE(designed.title().text, window.title().text);
    QCOMPARE(designed.title().place, window.title().place);
    QCOMPARE(designed.title().shown, window.title().shown);
    QCOMPARE(designed.title().look, window.title().look);
    // Copied so that its framed flag can be set to the window's before the whole look is compared;
    // every other field of the caption look must match.
    CaptionLook captions = designed.captionTemplate();
    // Start-up frames the templates, the command line's as the windows'.
    captions.framed = window.captionTemplate().framed;
    QCOMPARE(captions, window.captionTemplate());
}

void TestStartup::startUpPreparesTheWindowsAndState()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    QVERIFY(started->started);
    Program& program = *started->program;
    const SharedState& state = program.state();

    Form1& f1 = program.form1();
    // The operation window's timer must not be running once start-up is over.
    QVERIFY(!f1.timer1()->isActive());
    QStringList items;
    for (int i = 0; i < f1.combo1()->count(); ++i)
        items << f1.combo1()->itemText(i);
    // The size list must hold exactly these six entries, in this order, with 5 chosen.
    QCOMPARE(items, (QStringList{"3", "5", "7", "10", "15", "20"}));
    QCOMPARE(f1.combo1()->currentText(), QStringLiteral("5"));

    Form3& f3 = program.form3();
    // Of the viewer's labels, these five are hidden and only Label3 shows, with its caption spaced
    // as given.
    for (const char* hidden : {"Label1", "Label2", "Label5", "Label6", "Label9"})
        QVERIFY2(f3.label(QString::fromLatin1(hidden))->isHidden(), hidden);
    QVERIFY(!f3.label(QStringLiteral("Label3"))->isHidden());
    QCOMPARE(f3.label(QStringLiteral("Label3"))->caption(), QStringLiteral("  N0. 1"));

    Form2& f2 = program.form2();
    QCOMPARE(f1.imagex(0)->borderStyle(), 1);
    // The templates are the sheet's, framed; nothing is drawn of them.
    QVERIFY(program.sheet().slotTemplateFramed());
    QVERIFY(program.sheet().captionTemplate().framed);
    QCOMPARE(f3.image1()->borderStyle(), 1);
    // The sheet's picture box measures 15360 by 11520 twips, and state.sw holds the same width.
    QCOMPARE(twipsGeometry(f2.picture1()).width, 15360.0);
    QCOMPARE(twipsGeometry(f2.picture1()).height, 11520.0);
    QCOMPARE(state.sw, 15360.0);
    // The first entries of the sheet's label and image arrays test false and are hidden; Text1 and
    // Label1 are hidden as well.
    QVERIFY(!test::labelx(f2, 0) && test::labelx(f2, 0).isHidden());
    QVERIFY(f2.text1()->isHidden());
    QVERIFY(!test::imagex(f2, 0) && test::imagex(f2, 0).isHidden());
    QVERIFY(test::label1(f2)->isHidden());

    // The five layout values after a default start: top margin 720, gaps 120 and 350, caption
    // offsets 0 and -280.
    QCOMPARE(state.topmargin, std::int16_t(720));
    QCOMPARE(state.xgap, std::int16_t(120));
    QCOMPARE(state.ygap, std::int16_t(350));
    QCOMPARE(state.capx, std::int16_t(0));
    QCOMPARE(state.capy, std::int16_t(-280));
    // Box k of the detail dialog, for k from 1 to 5, shows defaultSettingValues[k - 1] as its
    // text.
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(program.form7().combo(k)->currentText(),
                 QString::number(defaultSettingValues[k - 1]));
    // value_or(0) turns an empty or non-numeric value into a failed comparison rather than an
    // exception.
    QCOMPARE(state.scrw.toNumber().value_or(0), 15360.0);
    QCOMPARE(state.scrh.toNumber().value_or(0), 11520.0);
    QCOMPARE(state.pwidth3, 15360);
    QCOMPARE(state.pheight3, 11520);
    // No index entries and a maxid of 0 right after start.
    QVERIFY(state.indexn2.isEmpty());
    QCOMPARE(state.maxid, std::int16_t(0));

    // Start-up shows nothing by itself; the program shows the operation window after it.
    for (int n = 1; n <= 8; ++n)
        if (FormWindow* form = program.loadedForm(n))
            QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));
    // A good start puts up no message box at all.
    QVERIFY(started->dialogs->boxes.isEmpty());
}

void TestStartup::startUpFailsWithoutGoodSettings_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("made"); // what bears the settings file's name
    const QString file = QStringLiteral("file");
    // An empty made column means nothing is created, so there is no settings file at all.
    QTest::newRow("no settings file") << QByteArray() << QString();
    // Each file row is a settings file the start must refuse: one field short, a label with a
    // doubled separator, and a value of 40000, which does not fit in a signed 16-bit field.
    QTest::newRow("four fields") << QByteArray("720,120,350,0\r\n") << file;
    QTest::newRow("a field with two semicolons")
        << cp932("\"上余白；；720\",\"120\",\"350\",\"0\",\"-280\"\r\n") << file;
    QTest::newRow("40000") << QByteArray("40000,120,350,0,-280\r\n") << file;
    // Opening a pipe waits for a writer: the start must not.
    QTest::newRow("a pipe with no writer") << QByteArray() << QStringLiteral("pipe");
    // A folder bearing the settings file's name, so the name exists but cannot be read as a file.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral("folder");
}

void TestStartup::startUpFailsWithoutGoodSettings()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, made);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("bsize01.INI"));
    // Builds what the row asks for under the settings file's name; mkfifo comes from POSIX
    // sys/stat.h and makes the pipe with mode 0600.
    if (made == QLatin1String("file"))
        writeFile(settings, contents);
    else if (made == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    else if (made == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bsize01.INI")));
    auto started = startProgram(dir.path());
    // A refused start reports exactly one box, with no title and only an OK button.
    QVERIFY(!started->started);
    QCOMPARE(started->dialogs->boxes.size(), 1);
    // The second line names the folder looked in.
    QCOMPARE(started->dialogs->boxes[0].text,
             failureMessage + u'\n' + QDir::toNativeSeparators(QDir(dir.path()).canonicalPath()));
    QCOMPARE(started->dialogs->boxes[0].title, QString());
    QCOMPARE(started->dialogs->boxes[0].buttons, MessageButtons::Ok);
    // After a failed start, no top-level widget may be left visible.
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
}

void TestStartup::theSettingsComeFromTheStartFolderAndTheProgramFolderBecomesCurrent()
{
    QTemporaryDir startFolder;
    QTemporaryDir programFolder;
    LayoutSettings settings;
    // Values unlike the defaults, so the checks below can tell which file was read.
    settings.values = {900, 80, 450, 50, -320};
    QVERIFY(writeSettingsFile(startFolder.filePath(QStringLiteral("bsize01.INI")), settings));

    const QString before = QDir::currentPath();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    Program program(std::move(dialogs));
    program.setQuitHandler([] {});
    program.setProgramFolder(programFolder.path());
    // The settings exist only in the start folder, which is made current before start(); the
    // program folder holds none.
    QDir::setCurrent(startFolder.path());
    QVERIFY(program.start());
    // The folder is read right after start and restored at once, so later tests run where they
    // began.
    const QString current = QDir::currentPath();
    QDir::setCurrent(before);
    // Compared canonically because either temporary path may pass through symbolic links.
    QCOMPARE(QDir(current).canonicalPath(), QDir(programFolder.path()).canonicalPath());
    QCOMPARE(program.state().topmargin, std::int16_t(900));
    QCOMPARE(program.state().capy, std::int16_t(-320));
}

void TestStartup::functionKeysSwitchTheMainWindows_data()
{
    // Window numbers: 1 is the operation window, 2 the sheet window and 3 the viewer. F1 brings
    // back 1 and F2 brings back 2, with or without Shift or Ctrl; held is 0 when no modifier is
    // pressed.
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("comesBack");
    QTest::newRow("F1 in the sheet window") << 2 << int(Qt::Key_F1) << 0 << 1;
    QTest::newRow("F2 in the viewer") << 3 << int(Qt::Key_F2) << 0 << 2;
    QTest::newRow("F2 in the operation window, a size box focused")
        << 1 << int(Qt::Key_F2) << 0 << 2;
    QTest::newRow("Shift+F2 in the operation window")
        << 1 << int(Qt::Key_F2) << int(Qt::Key_Shift) << 2;
    QTest::newRow("Shift+F1 in the viewer") << 3 << int(Qt::Key_F1) << int(Qt::Key_Shift) << 1;
    QTest::newRow("Ctrl+F1 in the sheet window")
        << 2 << int(Qt::Key_F1) << int(Qt::Key_Control) << 1;
}

void TestStartup::functionKeysSwitchTheMainWindows()
{
    QFETCH(int, in);
    QFETCH(int, key);
    QFETCH(int, held);
    QFETCH(int, comesBack);
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    // All three main windows are shown and exposed, so key events reach a real window handle.
    for (int n : {1, 2, 3}) {
        program.loadedForm(n)->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.loadedForm(n)));
    }
    // Text1 holds focus in the operation window, so a key sent there meets a text box first and
    // must still switch windows.
    program.form1().textBox(QStringLiteral("Text1"))->setFocus();
    FormWindow* target = program.loadedForm(comesBack);
    // The target is minimized first, so only the key can bring it back to normal.
    target->setWindowStateClassic(stateMinimized);
    QWindow* window = program.loadedForm(in)->windowHandle();
    // Turns the held key into the modifier flag that the click must carry.
    const Qt::KeyboardModifiers modifiers = held == Qt::Key_Shift     ? Qt::ShiftModifier
                                            : held == Qt::Key_Control ? Qt::ControlModifier
                                                                      : Qt::NoModifier;
    // The key as a person presses it: the modifier first and held down.
    if (held)
        QTest::keyPress(window, Qt::Key(held));
    QTest::keyClick(window, Qt::Key(key), modifiers);
    if (held)
        QTest::keyRelease(window, Qt::Key(held));
    QCOMPARE(target->windowStateClassic(), stateNormal);
    QVERIFY(target->isVisible());
}

void TestStartup::closingAMainWindowEndsTheProgram_data()
{
    QTest::addColumn<int>("closed");
    QTest::newRow("the operation window") << 1;
    QTest::newRow("the sheet window") << 2;
}

void TestStartup::closingAMainWindowEndsTheProgram()
{
    QFETCH(int, closed);
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    program.form1().show();
    program.form2().show();
    // form4() and form8() are called only so that those forms exist and the close has them to take
    // as well.
    program.form4();
    program.form8();
    QList<int> order;
    // Records each form number as its unloaded signal arrives, to check the order.
    connect(&program, &Program::unloaded, this, [&order](int n) { order << n; });
    QVERIFY(program.loadedForm(closed)->close());
    // After the single close, every form from 1 to 8 is unloaded and the program has ended.
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(program.loadedForm(n), nullptr);
    QVERIFY(started->ended);
    // The closing window takes the others with it, in the order of the rules; a window is
    // gone once the windows it takes are.
    const QList<int> expected =
        closed == 1 ? QList<int>{3, 4, 7, 8, 2, 1} : QList<int>{3, 4, 1, 7, 8, 2};
    QCOMPARE(order, expected);
}

void TestStartup::closeMenuEndsAtOnce()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    program.form1().show();
    // Counts unloaded signals; ending from the menu must unload no form one by one.
    QSignalSpy unloads(&program, &Program::unloaded);
    QVERIFY(chooseMenuItem(program.form1(), QStringLiteral("f11(0)")));
    QVERIFY(started->ended);
    QCOMPARE(unloads.count(), 0);
}

void TestStartup::detailDialogAppliesAndResets()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    openDetailDialog(program);
    Form7& f7 = program.form7();
    // These edits are never applied: Command2 puts the values in force back in the boxes, so 1500
    // and " -150 " are dropped and topmargin stays 720.
    f7.combo(1)->setEditText(QStringLiteral("1500"));
    f7.combo(5)->setEditText(QStringLiteral(" -150 "));
    press(program, "Command2");
    QCOMPARE(f7.combo(1)->currentText(), QStringLiteral("720"));
    QCOMPARE(f7.combo(5)->currentText(), QStringLiteral("-280"));
    QCOMPARE(program.state().topmargin, std::int16_t(720));

    // Picks 500 from box 2's own list; findText returns -1 if the entry is missing, which would
    // leave the box with no current item.
    f7.combo(2)->setCurrentIndex(f7.combo(2)->findText(QStringLiteral("500")));
    f7.combo(5)->setEditText(QStringLiteral("-150"));
    // Command1 applies the boxes and hides the dialog, which stays loaded as the same object.
    press(program, "Command1");
    QVERIFY(f7.isHidden());
    QCOMPARE(program.loadedForm(7), &f7);
    QCOMPARE(program.state().xgap, std::int16_t(500));
    QCOMPARE(program.state().capy, std::int16_t(-150));
    // The top margin is unchanged, because box 1 was reset to 720 before the apply.
    QCOMPARE(program.state().topmargin, std::int16_t(720));
}

void TestStartup::everyControlOfTheDetailDialogShows()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Form7& f7 = started->program->form7();
    // The client area in its own coordinates, against which every control is measured.
    const QRect area = f7.client()->rect();
    const auto controls = f7.client()->findChildren<QWidget*>();
    // A floor on the children found, so an empty or unbuilt dialog cannot pass the loop with
    // nothing to check.
    QVERIFY(controls.size() >= 20);
    for (const QWidget* control : controls) {
        // The dialog's own controls, not the insides of Qt's widgets or their popups.
        if (control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")) || control->window() != &f7)
            continue;
        // Each control's top-left is mapped into client coordinates, and its whole rectangle must
        // lie inside the client area.
        const QRect place(control->mapTo(f7.client(), QPoint(0, 0)), control->size());
        QVERIFY2(area.contains(place), qPrintable(control->objectName()));
    }
}

void TestStartup::detailDialogKeepsAValueForABadBox_data()
{
    QTest::addColumn<QString>("text");
    // Three texts the apply must refuse: no number, nothing at all, and a value beyond the signed
    // 16-bit range.
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("beyond 16 bits") << "40000";
}

void TestStartup::detailDialogKeepsAValueForABadBox()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    openDetailDialog(program);
    program.form7().combo(3)->setEditText(text);
    // Box 4 gets a good value in the same apply, to show that one bad box does not stop the others
    // from taking effect.
    program.form7().combo(4)->setEditText(QStringLiteral("100"));
    press(program, "Command1");
    // The y gap keeps its previous 350.
    QCOMPARE(program.state().ygap, std::int16_t(350));
    QCOMPARE(program.state().capx, std::int16_t(100));
    // The box shows the value kept, not the text that was refused.
    QCOMPARE(program.form7().combo(3)->currentText(), QStringLiteral("350"));
    QCOMPARE(program.form7().combo(4)->currentText(), QStringLiteral("100"));
}

void TestStartup::saveWritesTheValuesInForceByteForByte()
{
    QTemporaryDir dir;
    // A settings file of quoted label-and-value fields ending in CRLF, written before start so
    // that the program reads it.
    const QByteArray original = cp932("\"上余白；720\",\"横間隔；120\",\"縦間隔；350\","
                                      "\"見出横位置；0\",\"見出高位置；-280\"\r\n");
    writeFile(dir.filePath(QStringLiteral("bsize01.INI")), original);
    auto started = startProgram(dir.path());
    QVERIFY(started->started);
    Program& program = *started->program;
    openDetailDialog(program);
    // A changed box not yet applied is not written.
    program.form7().combo(1)->setEditText(QStringLiteral("2500"));
    const QString before = QDir::currentPath();
    // Saving writes the settings file into the current folder, so the test makes the settings
    // folder current around the press and restores the old folder after.
    QDir::setCurrent(dir.path());
    press(program, "Command3");
    QDir::setCurrent(before);
    QFile file(dir.filePath(QStringLiteral("bsize01.INI")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte-for-byte equal to the file that was read: labels and layout survive, and the unapplied
    // 2500 is absent.
    QCOMPARE(file.readAll(), original);
    QVERIFY(started->dialogs->boxes.isEmpty());
}

void TestStartup::aLabelWithAQuoteIsSavedSoTheNextStartReadsIt()
{
    QTemporaryDir dir;
    // A hand-written file: bare fields, one label with a quote in it.
    writeFile(
        dir.filePath(QStringLiteral("bsize01.INI")),
        cp932("上\"余白；720\r\n横間隔；120\r\n縦間隔；350\r\n見出横；0\r\n見出高；-280\r\n"));
    auto started = startProgram(dir.path());
    QVERIFY(started->started);
    Program& program = *started->program;
    Form7& form7 = program.form7();
    // Shows the dialog and clicks through its window handle at the button's centre, mapped into
    // the dialog's coordinates.
    const auto click = [&form7](QPushButton* button) {
        form7.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form7));
        QTest::mouseClick(form7.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&form7, button->rect().center()));
    };
    // 900 is typed and applied with Command1, then Command3 writes the file; only the applied
    // value should reach it.
    form7.combo(1)->setEditText(QStringLiteral("900"));
    click(form7Button(program, "Command1"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    click(form7Button(program, "Command3"));
    QDir::setCurrent(before);
    QVERIFY(started->dialogs->boxes.isEmpty());
    // Ends the first program before the second start reads the saved file.
    started.reset();

    auto again = startProgram(dir.path());
    QVERIFY(again->started);
    QVERIFY(again->dialogs->boxes.isEmpty());
    const LayoutSettings read = again->program->settingsInForce();
    // The second start reads the applied 900 and the other four values from the hand-written file,
    // and the labels come back byte for byte, quote included.
    QCOMPARE(read.values, (std::array<std::int16_t, 5>{900, 120, 350, 0, -280}));
    QCOMPARE(read.labels[0], cp932("上\"余白；"));
    QCOMPARE(read.labels[4], cp932("見出高；"));
}

void TestStartup::detailDialogIsDiscardedByItsCloseBox()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    openDetailDialog(program);
    Form7* first = &program.form7();
    // The close box, unlike Command1's hide, unloads form 7; it keeps the values in force and does
    // not end the program.
    press(program, "Command2");
    QVERIFY(first->close());
    QCOMPARE(program.loadedForm(7), nullptr);
    QCOMPARE(program.state().topmargin, std::int16_t(720));
    QVERIFY(!started->ended);
    // Made afresh from its menu item, with its lists and the values in force.
    LayoutSettings settings = program.settingsInForce();
    settings.values[0] = 1500;
    program.applySettings(settings);
    openDetailDialog(program);
    Form7& again = program.form7();
    // The remade box 1 has its nine-entry list again.
    QCOMPARE(again.combo(1)->count(), 9);
    QCOMPARE(again.combo(1)->currentText(), QStringLiteral("1500"));
    QCOMPARE(again.combo(5)->currentText(), QStringLiteral("-280"));
}

void TestStartup::aFailedSaveSaysSoAndKeepsWhatWasThere()
{
    QTemporaryDir dir;
    auto started = startProgramWithDefaults(dir.path());
    Program& program = *started->program;
    // A folder where the settings file cannot be replaced: its name is taken by a folder.
    QTemporaryDir blocked;
    QVERIFY(QDir(blocked.path()).mkdir(QStringLiteral("bsize01.INI")));
    // The current folder is saved before the dialog opens and restored right after the save.
    const QString before = QDir::currentPath();
    openDetailDialog(program);
    QDir::setCurrent(blocked.path());
    press(program, "Command3");
    QDir::setCurrent(before);
    // A single box, with its own title, that names the settings file.
    QCOMPARE(started->dialogs->boxes.size(), 1);
    QCOMPARE(started->dialogs->boxes[0].title, QStringLiteral("メッセージ"));
    QVERIFY(started->dialogs->boxes[0].text.contains(QLatin1String("bsize01.INI")));
    // The folder still stands where the file would go, and no file has appeared beside it.
    QVERIFY(QFileInfo(blocked.filePath(QStringLiteral("bsize01.INI"))).isDir());
    QCOMPARE(QDir(blocked.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

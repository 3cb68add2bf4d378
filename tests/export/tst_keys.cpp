// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a desktop user tries first, pressed in the operation window and in the sheet
// window: each does what its menu item does, and the menus show it beside the item.

#include "app/form1.h"
#include "export/sheetdocument.h"
#include "export/sheetfile.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"
#include "namedialog.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/label.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace kumi;

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    // The items keep their captions and show their keys.
    void menusShowTheKeys_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("keep") << "docsave1"
                              << "組写真を保存…"
                              << "Ctrl+S";
        QTest::newRow("open") << "docopen1"
                              << "組写真を開く…"
                              << "Ctrl+O";
        QTest::newRow("print") << "print1"
                               << "印刷…"
                               << "Ctrl+P";
        QTest::newRow("close") << "f11(0)"
                               << "閉じる"
                               << "Ctrl+Q";
    }
    void menusShowTheKeys()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        test::ProgramFixture p;
        const QAction* action = p.form1().menuItem(item);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), key);
        // The file menu holds the item, and draws a key beside the caption of its item.
        auto* menu = p.form1().findChild<QMenu*>(QStringLiteral("f1"));
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(const_cast<QAction*>(action)));
    }

    void keysInBothWindows_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"Form1", "Form2"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    // Ctrl+S keeps the sheet as "組写真を保存…" does: the folder, the name, the file.
    void keepKey_data() { keysInBothWindows_data(); }
    void keepKey()
    {
        QFETCH(QString, window);
        test::ProgramFixture p;
        QTemporaryDir folder;
        test::writePicture(p.dir.path(), QStringLiteral("a.jpg"), {400, 300});
        p.program().composer().step(QStringLiteral("一覧表示決定"), [&p] {
            p.program().sheet().addSlot(1, p.dir.filePath(QStringLiteral("a.jpg")),
                                        QImage(80, 60, QImage::Format_RGB32), {0, 0, 1200, 900});
        });
        QVERIFY(p.program().composer().history().stack().canUndo());
        test::NameDialogScript names;
        names.steps = {test::NameDialogScript::typeName(QStringLiteral("album"))};
        p.dialogs().folders = {folder.path()};
        test::pressKey(&test::shownWindow(p.program(), window), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(p.dialogs().folderTitles.size(), 1);
        const auto kept = readSheetFile(folder.filePath(QStringLiteral("album.kumi")));
        QVERIFY(kept);
        QCOMPARE(kept->pictures.size(), size_t(1));
        // What was kept starts a new history.
        QVERIFY(!p.program().composer().history().stack().canUndo());
    }

    // Ctrl+O opens a kept sheet as "組写真を開く…" does.
    void openKey_data() { keysInBothWindows_data(); }
    void openKey()
    {
        QFETCH(QString, window);
        test::ProgramFixture p;
        test::writePicture(p.dir.path(), QStringLiteral("a.jpg"), {400, 300});
        test::writePicture(p.dir.path(), QStringLiteral("b.jpg"), {300, 400});
        test::ProgramFixture kept;
        test::layFiles(kept.program(), p.dir.path(),
                       {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        const QString file = p.dir.filePath(QStringLiteral("kept.kumi"));
        QVERIFY(writeSheetFile(file, kept.program().sheet(), layoutInForce(kept.program())));
        p.dialogs().openFiles = {file};
        test::pressKey(&test::shownWindow(p.program(), window), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(p.program().sheet().maxid(), 2);
        QCOMPARE(p.dialogs().boxes.size(), 0);
    }

    // Ctrl+P shows the print preview as "印刷…" does.
    void printKey_data() { keysInBothWindows_data(); }
    void printKey()
    {
        QFETCH(QString, window);
        test::ProgramFixture p;
        test::WhenShown preview(QStringLiteral("printPreview"), [](QWidget& shown) {
            QMetaObject::invokeMethod(&shown, "reject", Qt::QueuedConnection);
        });
        test::pressKey(&test::shownWindow(p.program(), window), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(preview.ran);
    }

    // Ctrl+Q ends the program as "閉じる" does.
    void endKey_data() { keysInBothWindows_data(); }
    void endKey()
    {
        QFETCH(QString, window);
        test::ProgramFixture p;
        QVERIFY(!p.started->ended);
        test::pressKey(&test::shownWindow(p.program(), window), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(p.started->ended);
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"

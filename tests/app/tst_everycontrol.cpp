// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu item of every window and every command button, chosen and clicked as a person
// does it, each checked by what it changes. An item or button that is not wired, or wired
// to the wrong thing, fails its row; one missing from the table fails the last test.

#include "app/form1.h"
#include "app/form7.h"
#include "app/settingsfile.h"
#include "browse/filelist.h"
#include "export/form8.h"
#include "layout/layoutstep.h"
#include "picture/picture.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/form6.h"
#include "sheet/sheetmodel.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/form3.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <functional>
#include <map>

using namespace kumi;
using namespace kumi::test;

namespace {

// A started program with three pictures laid (landscape, portrait, landscape) with file-name
// captions, picture 2 selected by a double click, the operation window shown.
struct Fixture : ProgramFixture
{
    // Writes three pictures into the test folder, landscape, portrait and landscape, each a
    // different colour so they can be told apart. It then lays them and shows both windows. Both
    // windows must be exposed before the double click, because the click goes to the sheet
    // window's native handle. That handle takes positions in the sheet window's own coordinates,
    // so the centre of slot 2 is mapped from the piece to the window first.
    Fixture()
    {
        writePicture(dir.path(), QStringLiteral("a.jpg"), {640, 480}, Qt::darkBlue);
        writePicture(dir.path(), QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
        writePicture(dir.path(), QStringLiteral("c.jpg"), {640, 480}, Qt::darkRed);
        // Chosen before the files are laid, so the captions made while laying come from caption
        // item 1.
        program().composer().chooseCaptionItem(1);
        test::layFiles(program(), dir.path(),
                       {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        // Puts the sheet window at a fixed place, so the clicks below land on the same pixels in
        // every row.
        form2().move(420, 60);
        form1().show();
        QTest::qWaitForWindowExposed(&form1());
        QTest::qWaitForWindowExposed(&form2());
        const test::SheetPiece slot = test::imagex(form2(), 2);
        QTest::mouseDClick(form2().windowHandle(), Qt::LeftButton, {},
                           slot->mapTo(&form2(), slot->rect().center()));
    }

    // Looks the button up by object name in a window that must already be loaded. It gives null
    // when no button has that name.
    QPushButton* button(int form, const QString& name)
    {
        return program().loadedForm(form)->findChild<QPushButton*>(name);
    }
    // Reads picture n back from its file on disk, so clipboard rows can compare against the file's
    // pixels and not a scaled drawing of them.
    QImage ownPicture(int n) { return *loadPicture(state().picpath(n)); }
    // F1 in the viewer, as a person brings the operation window back over it.
    void backToTheOperationWindow()
    {
        // F1 is sent to the viewer's native window. The wait returns once the operation window is
        // exposed again, so the row's control can be reached there.
        QTest::keyClick(program().form3().windowHandle(), Qt::Key_F1);
        QTest::qWaitForWindowExposed(&form1());
    }

    // Where the selected picture stood before the row's action.
    TwipsRect selectedBefore;
};

// QImage equality also weighs the pixel format, so both sides are brought to RGB32 before they are
// compared.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// One row of the data-driven test: the control to use, what to set up first, and what to verify
// after.
struct Row
{
    // The window (1 to 8) and the name of the menu item or button.
    int form;
    // An object name, either of a QPushButton or of a menu action in that window.
    QString control;
    // Runs after the fixture is built and before the control is used. It may be empty.
    std::function<void(Fixture&)> before;
    // Runs after the control was used and the composer has settled.
    std::function<void(Fixture&)> check;
};

using Check = std::function<void(Fixture&)>;

// Builds every row afresh on each call. The data function and the test function both call it and
// match rows by position, so the order must come out the same each time. Shared state made here,
// such as the shared pointers, is new for each call.
QList<Row> table()
{
    QList<Row> rows;
    // Takes the check before the setup, because most rows need no setup. It stores them into Row
    // in the other order.
    const auto add = [&rows](int form, const QString& control, Check check, Check before = {}) {
        rows.append({form, control, std::move(before), std::move(check)});
    };
    // Rows for the operation window, form 1.
    const auto f1Item = [&add](const QString& item, Check check, Check before = {}) {
        add(1, item, std::move(check), std::move(before));
    };
    // A failed QVERIFY2 here returns only from this lambda. The failure is still recorded for the
    // row.
    const auto checked = [](Fixture& f, const QString& item) {
        QVERIFY2(f.form1().menuItem(item)->isChecked(), qPrintable(item));
    };

    // ファイル
    // The sheet laid is work not kept: asked, and declined to keep.
    f1Item(
        QStringLiteral("f11(0)"),
        [](Fixture& f) {
            // Answer 1 is queued for the keep-changes question, so the item ends the program
            // without saving. The last box shown must be that question.
            QVERIFY(f.started->ended);
            QCOMPARE(f.dialogs().boxes.last().text, QStringLiteral("組写真の変更を保存しますか。"));
        },
        [](Fixture& f) { f.dialogs().answers = {1}; });
    // The item must ask for exactly one folder, with a title holding the shown word, and must
    // leave browsemode at 2.
    f1Item(QStringLiteral("savejpg11"), [](Fixture& f) {
        QCOMPARE(f.dialogs().folderTitles.size(), 1);
        QVERIFY(f.dialogs().folderTitles.first().contains(QStringLiteral("保存")));
        QCOMPARE(f.state().browsemode, std::int16_t(2));
    });
    // The saves that ask for a folder and a name, each proven by the file it writes.
    const auto saveItem = [&f1Item](const QString& item, const QString& written) {
        auto namer = std::make_shared<std::unique_ptr<WhenShown>>();
        f1Item(
            item,
            [namer, written](Fixture& f) {
                // The watcher must have run, and the file must exist under the typed name "kumi"
                // with the item's own extension.
                QVERIFY((*namer)->ran);
                QVERIFY(QFileInfo(QDir(f.dir.path()).filePath(written)).isFile());
            },
            [namer](Fixture& f) {
                // The folder dialog is answered with the test folder, so the written file can be
                // found there.
                f.dialogs().folders << f.dir.path();
                // The save-name dialog: a name typed and its "OK" button.
                *namer = std::make_unique<WhenShown>(QStringLiteral("Form8"), [](QWidget& w) {
                    auto& dialog = static_cast<Form8&>(w);
                    typeInto(dialog.text1(), QStringLiteral("kumi"));
                    clickOn(dialog.command1());
                });
            });
    };
    saveItem(QStringLiteral("albumsave1"), QStringLiteral("kumi.bmp"));
    saveItem(QStringLiteral("pngsave1"), QStringLiteral("kumi.png"));
    saveItem(QStringLiteral("docsave1"), QStringLiteral("kumi.kumi"));
    saveItem(QStringLiteral("pdfsave1"), QStringLiteral("kumi.pdf"));
    f1Item(
        QStringLiteral("docopen1"),
        [](Fixture& f) {
            // The kept sheet, with its first picture moved, has taken the place of the one laid.
            const SheetSlot* first = f.program().sheet().slot(1);
            QVERIFY(first);
            QCOMPARE(first->place.topLeft(), QPointF(3000, 5010));
        },
        [](Fixture& f) {
            // Another program keeps its sheet, its first picture moved.
            Fixture other;
            // A second program, built and torn down inside this setup, moves its slot 1 to (3000,
            // 5010). This marks the kept file as different from the sheet the fixture laid.
            QVERIFY(other.program().sheet().moveSlot(1, {3000, 5010}));
            other.dialogs().folders << f.dir.path();
            WhenShown namer(QStringLiteral("Form8"), [](QWidget& w) {
                auto& dialog = static_cast<Form8&>(w);
                typeInto(dialog.text1(), QStringLiteral("kept"));
                clickOn(dialog.command1());
            });
            // Saves through the other program's own menu, with its name dialog answered as "kept".
            // The file is written to the fixture's folder and outlives the other program.
            QVERIFY(chooseMenuItem(other.form1(), QStringLiteral("docsave1")));
            QVERIFY(namer.ran);
            const QString kept = QDir(f.dir.path()).filePath(QStringLiteral("kept.kumi"));
            QVERIFY(QFileInfo(kept).isFile());
            // Queues the kept file for the fixture's open dialog. The check then finds slot 1 at
            // the marked place.
            f.dialogs().openFiles << kept;
            // The sheet laid is work not kept: asked first, and declined to keep.
            f.dialogs().answers = {1};
        });
    {
        // Shared between the setup, which sets it, and the check, which reads it.
        auto previewed = std::make_shared<bool>(false);
        f1Item(
            QStringLiteral("print1"), [previewed](Fixture&) { QVERIFY(*previewed); },
            [previewed](Fixture& f) {
                // The print preview: seen, then closed.
                auto* poll = new QTimer(&f.form1());
                poll->setInterval(20);
                QObject::connect(poll, &QTimer::timeout, poll, [poll, previewed] {
                    if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                        preview && preview->inherits("QPrintPreviewDialog")) {
                        *previewed = true;
                        poll->stop();
                        preview->reject();
                    }
                });
                poll->start();
            });
    }
    // With picture 2 selected, the clipboard must hold that file's pixels, and index 0 of the
    // clip11 group must be checked.
    f1Item(QStringLiteral("clip11(0)"), [](Fixture& f) {
        QCOMPARE(comparable(QApplication::clipboard()->image()), comparable(f.ownPicture(2)));
        QCOMPARE(f.form1().menuGroup(QStringLiteral("clip11")).checkedIndex(), 0);
    });
    f1Item(
        QStringLiteral("clip11(1)"),
        [](Fixture& f) {
            // The whole picture of its file, not the viewer's drawing of it.
            QCOMPARE(comparable(QApplication::clipboard()->image()), comparable(f.ownPicture(2)));
        },
        [](Fixture& f) {
            // Opens the viewer on the selected picture, then returns with F1, so clip11(1) is
            // chosen after the viewer has drawn picture 2.
            clickOn(f.form1().button(QStringLiteral("Command8")));
            f.backToTheOperationWindow();
        });
    // The sheet window must stand at -400 twips converted to pixels, within 2 pixels. Exactly one
    // message box must mention PrintScreen, and the sheet's timer1 must be running.
    f1Item(QStringLiteral("clip11(2)"), [](Fixture& f) {
        // 400 twips above the screen (a platform may nudge it by its frame's 2 pixels).
        QVERIFY2(std::abs(f.form2().y() - screenTwips().scale.toPixelsY(-400)) <= 2,
                 qPrintable(QString::number(f.form2().y())));
        QCOMPARE(f.dialogs().boxes.size(), 1);
        QVERIFY(f.dialogs().boxes.first().text.contains(QStringLiteral("PrintScreen")));
        QVERIFY(f.form2().timer1()->isActive());
    });
    {
        // Made in RGB32 already, so it compares directly with the converted viewer picture.
        const QImage pasted = [] {
            QImage image(90, 60, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            return image;
        }();
        f1Item(
            QStringLiteral("clip2"),
            [pasted](Fixture& f) {
                QVERIFY(f.program().form3().isVisible());
                QCOMPARE(comparable(f.program().form3().image1()->picture()), pasted);
            },
            [pasted](Fixture&) { QApplication::clipboard()->setImage(pasted); });
    }

    // 見出し
    for (int k = 0; k <= 5; ++k) {
        // m11(6) is left out of both loops because it hides the captions and has its own row.
        // Every other k from 0 to 9 must set labelno to k and check its own item.
        f1Item(QStringLiteral("m11(%1)").arg(k), [k, checked](Fixture& f) {
            QCOMPARE(f.state().labelno, std::int16_t(k));
            checked(f, QStringLiteral("m11(%1)").arg(k));
        });
    }
    for (int k = 7; k <= 9; ++k) {
        f1Item(QStringLiteral("m11(%1)").arg(k), [k, checked](Fixture& f) {
            QCOMPARE(f.state().labelno, std::int16_t(k));
            checked(f, QStringLiteral("m11(%1)").arg(k));
        });
    }
    // The format dialog's answer is queued as "{number}". That text must reach the composer
    // options, and labelno becomes 10.
    f1Item(
        QStringLiteral("m11(10)"),
        [checked](Fixture& f) {
            QCOMPARE(f.state().labelno, std::int16_t(10));
            QCOMPARE(f.program().composer().options().captionFormat, QStringLiteral("{number}"));
            checked(f, QStringLiteral("m11(10)"));
        },
        [](Fixture& f) { f.dialogs().texts = {QStringLiteral("{number}")}; });
    // The setup changes the caption item to 5 without laying again, so only recaption1 can rewrite
    // the labels. QTRY_COMPARE retries until its timeout, in case the new captions arrive later.
    f1Item(
        QStringLiteral("recaption1"),
        [](Fixture& f) {
            for (int n = 1; n <= 3; ++n)
                QTRY_COMPARE(test::labelx(f.form2(), n)->caption(),
                             QStringLiteral("  N0. %1").arg(n));
        },
        [](Fixture& f) { f.program().composer().chooseCaptionItem(5); });
    // The sheet must report its captions fitted, and the item must be checked.
    f1Item(QStringLiteral("captionfit1"), [checked](Fixture& f) {
        QVERIFY(f.program().sheet().captionsFitted());
        checked(f, QStringLiteral("captionfit1"));
    });
    // The composer option must be set, and the item must be checked.
    f1Item(QStringLiteral("ordertaken1"), [checked](Fixture& f) {
        QVERIFY(f.program().composer().options().orderTaken);
        checked(f, QStringLiteral("ordertaken1"));
    });
    // All three picture captions must be hidden.
    f1Item(QStringLiteral("m11(6)"), [](Fixture& f) {
        for (int n = 1; n <= 3; ++n)
            QVERIFY(test::labelx(f.form2(), n)->isHidden());
    });
    // The setup hides the captions first, so seeing them visible proves the item showed them.
    f1Item(
        QStringLiteral("m11x"),
        [](Fixture& f) {
            for (int n = 1; n <= 3; ++n)
                QVERIFY(test::labelx(f.form2(), n)->isVisible());
        },
        [](Fixture& f) {
            for (int n = 1; n <= 3; ++n)
                test::labelx(f.form2(), n)->hide();
        });
    // Each of these two rows starts from the opposite visibility of label1, so the item must
    // change it.
    f1Item(
        QStringLiteral("al11(0)"), [](Fixture& f) { QVERIFY(test::label1(f.form2())->isHidden()); },
        [](Fixture& f) { test::label1(f.form2())->show(); });
    f1Item(
        QStringLiteral("al11(1)"),
        [](Fixture& f) { QVERIFY(test::label1(f.form2())->isVisible()); },
        [](Fixture& f) { test::label1(f.form2())->hide(); });
    {
        // Works like the save watcher: it is created in the setup and read in the check.
        auto titler = std::make_shared<std::unique_ptr<WhenShown>>();
        f1Item(
            QStringLiteral("al11(2)"),
            [titler](Fixture& f) {
                QVERIFY((*titler)->ran);
                QCOMPARE(test::label1(f.form2())->caption(), QStringLiteral("夏の旅"));
            },
            [titler](Fixture&) {
                // The title dialog: a title typed and its "ＯＫ" button.
                *titler = std::make_unique<WhenShown>(QStringLiteral("Form6"), [](QWidget& w) {
                    auto& dialog = static_cast<Form6&>(w);
                    // Cleared first, so the typed title is the box's whole text.
                    dialog.text1()->clear();
                    typeInto(dialog.text1(), QStringLiteral("夏の旅"));
                    clickOn(dialog.command1());
                });
            });
    }
    // Must set midasicol to 1, show form 4 and give caption 1 backStyle 1. m72 opens the same form
    // with midasicol 0.
    f1Item(QStringLiteral("m121(0)"), [](Fixture& f) {
        QCOMPARE(f.state().midasicol, std::int16_t(1));
        QVERIFY(f.program().loadedForm(4) && f.program().loadedForm(4)->isVisible());
        QCOMPARE(test::labelx(f.form2(), 1)->backStyle(), 1);
    });
    // Every caption's backStyle must become 0.
    f1Item(QStringLiteral("m121(1)"), [](Fixture& f) {
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(test::labelx(f.form2(), n)->backStyle(), 0);
    });
    // Framing is turned off first, so a border of 1 on caption 2 shows that the item framed it.
    f1Item(
        QStringLiteral("m131(0)"),
        [](Fixture& f) { QCOMPARE(test::labelx(f.form2(), 2)->borderStyle(), 1); },
        [](Fixture& f) { f.program().sheet().setCaptionsFramed(false); });
    f1Item(QStringLiteral("m131(1)"),
           [](Fixture& f) { QCOMPARE(test::labelx(f.form2(), 2)->borderStyle(), 0); });
    // Expects 10, 12 and 14 points for k = 0, 1 and 2, with item k checked in the m141 group. For
    // k = 0, the row first chooses m141(2), so the size it checks is not already in force.
    for (int k = 0; k <= 2; ++k) {
        f1Item(
            QStringLiteral("m141(%1)").arg(k),
            [k](Fixture& f) {
                const double points = test::labelx(f.form2(), 1)->font().pointSizeF();
                QCOMPARE(points, (std::array<double, 3>{10, 12, 14}[k]));
                QCOMPARE(f.form1().menuGroup(QStringLiteral("m141")).checkedIndex(), k);
            },
            [k](Fixture& f) {
                // From another size than the one chosen.
                if (k == 0)
                    chooseMenuItem(f.form1(), QStringLiteral("m141(2)"));
            });
    }

    // サイズ
    const int sizes[][2] = {{2000, 1500}, {2800, 2100}, {3600, 2700},  {4800, 3600},
                            {7200, 5400}, {9600, 7200}, {10800, 8100}, {12000, 9000}};
    // Eight width and height pairs in twips. Item m21(i) must write pair i into Text1 and Text2;
    // for example, m21(3) gives 4800 and 3600. Text1 is set to "1" first, so a match proves the
    // item wrote it.
    for (int i = 0; i < 8; ++i) {
        const int width = sizes[i][0];
        const int height = sizes[i][1];
        f1Item(
            QStringLiteral("m21(%1)").arg(i),
            [width, height](Fixture& f) {
                QCOMPARE(f.form1().textBox(QStringLiteral("Text1"))->text(),
                         QString::number(width));
                QCOMPARE(f.form1().textBox(QStringLiteral("Text2"))->text(),
                         QString::number(height));
            },
            [](Fixture& f) { f.form1().textBox(QStringLiteral("Text1"))->setText("1"); });
    }
    // sw must be factor times the screen width in twips, within 15 twips. The sheet picture must
    // then be exactly sw wide. For example, factor 1.5 on a screen 19200 twips wide gives about
    // 28800. For i = 0, the row starts from factor 3.0, so 1.0 is a change.
    const double widths[] = {1.0, 1.2, 1.5, 2.0, 3.0};
    for (int i = 0; i < 5; ++i) {
        const double factor = widths[i];
        f1Item(
            QStringLiteral("scwid11(%1)").arg(i),
            [factor](Fixture& f) {
                QVERIFY(std::abs(f.state().sw - factor * screenTwips().width) < 15);
                QCOMPARE(twipsGeometry(f.form2().picture1()).width, f.state().sw);
            },
            [i](Fixture& f) {
                if (i == 0)
                    chooseMenuItem(f.form1(), QStringLiteral("scwid11(4)"));
            });
    }
    // Slot 1 is moved to (3000, 6000) first. Laying again must bring it back to (210, 720), with
    // slot 2 on the same top and 120 twips to its right, within 15. The height must be 3600.
    f1Item(
        QStringLiteral("justify1"),
        [](Fixture& f) {
            QVERIFY(f.program().composer().options().justified);
            QVERIFY(f.form1().justifyItem()->isChecked());
            // The three pictures are laid again from the first place: one row, the last, which
            // keeps the set height.
            const TwipsRect first = twipsGeometry(test::imagex(f.form2(), 1));
            const TwipsRect second = twipsGeometry(test::imagex(f.form2(), 2));
            QCOMPARE(first.left, 210.0);
            QCOMPARE(first.top, 720.0);
            QVERIFY(std::abs(second.left - (first.left + first.width + 120)) < 15);
            QCOMPARE(second.top, first.top);
            QCOMPARE(first.height, 3600.0);
        },
        [](Fixture& f) {
            f.program().sheet().moveSlot(1, {3000, 6000});
        });
    // After the same move of slot 1, laying again must put it back at (210, 720).
    f1Item(
        QStringLiteral("relay1"),
        [](Fixture& f) {
            QCOMPARE(twipsGeometry(test::imagex(f.form2(), 1)).left, 210.0);
            QCOMPARE(twipsGeometry(test::imagex(f.form2(), 1)).top, 720.0);
        },
        [](Fixture& f) {
            f.program().sheet().moveSlot(1, {3000, 6000});
        });
    // The setup chooses the other spacing first, so kankaku reaching i proves the item set it.
    for (int i = 0; i < 2; ++i) {
        f1Item(
            QStringLiteral("m221(%1)").arg(i),
            [i](Fixture& f) { QCOMPARE(f.state().kankaku, std::int16_t(i)); },
            [i](Fixture& f) { f.program().composer().chooseSpacing(1 - i); });
    }

    // スライドショー
    f1Item(QStringLiteral("m31(0)"), [checked](Fixture& f) {
        QVERIFY(f.form1().timer1()->isActive());
        QCOMPARE(f.state().stp, std::int16_t(1));
        QCOMPARE(f.state().scount, std::int16_t(3));
        QVERIFY(f.program().form3().isVisible());
        checked(f, QStringLiteral("m31(0)"));
    });
    // This item must also run timer1, but with stp -1 and scount 1.
    f1Item(QStringLiteral("m31(1)"), [checked](Fixture& f) {
        QVERIFY(f.form1().timer1()->isActive());
        QCOMPARE(f.state().stp, std::int16_t(-1));
        QCOMPARE(f.state().scount, std::int16_t(1));
        checked(f, QStringLiteral("m31(1)"));
    });
    // Ending a running show, from the menu and from the button.
    const Check showEnded = [checked](Fixture& f) {
        QVERIFY(!f.form1().timer1()->isActive());
        checked(f, QStringLiteral("m31(2)"));
    };
    const Check showRunning = [](Fixture& f) {
        chooseMenuItem(f.form1(), QStringLiteral("m31(0)"));
        QVERIFY(f.form1().timer1()->isActive());
        f.backToTheOperationWindow();
    };
    f1Item(QStringLiteral("m31(2)"), showEnded, showRunning);

    // オプション
    for (int i = 0; i < 2; ++i) {
        // The template framing is set opposite to i first. Item i must then give framing bool(i)
        // and a viewer border of i.
        f1Item(
            QStringLiteral("m711(%1)").arg(i),
            [i](Fixture& f) {
                QCOMPARE(f.program().sheet().slotTemplateFramed(), bool(i));
                QCOMPARE(f.program().form3().image1()->borderStyle(), i);
            },
            [i](Fixture& f) { f.program().sheet().setSlotTemplateFramed(i == 0); });
    }
    // Must show form 4 with midasicol 0, against 1 for m121(0).
    f1Item(QStringLiteral("m72"), [](Fixture& f) {
        QVERIFY(f.program().loadedForm(4) && f.program().loadedForm(4)->isVisible());
        QCOMPARE(f.state().midasicol, std::int16_t(0));
    });
    // Label9 must show only for item 1, and Label3 must hide only for item 0.
    for (int i = 0; i < 3; ++i) {
        f1Item(QStringLiteral("m731(%1)").arg(i), [i](Fixture& f) {
            Form3& viewer = f.program().form3();
            QCOMPARE(viewer.label(QStringLiteral("Label9"))->isHidden(), i != 1);
            QCOMPARE(viewer.label(QStringLiteral("Label3"))->isHidden(), i == 0);
        });
    }
    // Only item 0 gives a normal viewer window; each other item maximizes it. For i = 0, the row
    // starts from item 1, so normal is a change.
    for (int i = 0; i < 6; ++i) {
        f1Item(
            QStringLiteral("shows11(%1)").arg(i),
            [i](Fixture& f) {
                QCOMPARE(f.state().showsindex, std::int16_t(i));
                QCOMPARE(f.program().form3().windowStateClassic(),
                         i == 0 ? stateNormal : stateMaximized);
            },
            [i](Fixture& f) {
                if (i == 0)
                    chooseMenuItem(f.form1(), QStringLiteral("shows11(1)"));
            });
    }
    // The detail window must be shown while no modal widget is active. A click on Command9 must
    // still empty the sheet, bringing maxid to 0.
    f1Item(QStringLiteral("deteil1"), [](Fixture& f) {
        FormWindow* dialog = f.program().loadedForm(7);
        QVERIFY(dialog && dialog->isVisible());
        // It blocks nothing: the operation window still takes a click.
        QVERIFY(!QApplication::activeModalWidget());
        clickOn(f.form1().button(QStringLiteral("Command9")));
        QCOMPARE(f.state().maxid, std::int16_t(0));
    });

    // 編集: the sheet's history, on the bar's second line.
    f1Item(
        QStringLiteral("undo1"),
        [](Fixture& f) {
            // The setup removes frames with m131(1). Undo must bring caption 2's border back to 1,
            // and the redo item's text must then name that change.
            QCOMPARE(test::labelx(f.form2(), 2)->borderStyle(), 1);
            QCOMPARE(f.form1().redoItem()->text(), QStringLiteral("やり直し：枠無し"));
        },
        [](Fixture& f) { chooseMenuItem(f.form1(), QStringLiteral("m131(1)")); });
    f1Item(
        QStringLiteral("redo1"),
        [](Fixture& f) {
            // After the frames are removed and undone, redo must remove them again, and the undo
            // item's text must name the change again.
            QCOMPARE(test::labelx(f.form2(), 2)->borderStyle(), 0);
            QCOMPARE(f.form1().undoItem()->text(), QStringLiteral("元に戻す：枠無し"));
        },
        [](Fixture& f) {
            chooseMenuItem(f.form1(), QStringLiteral("m131(1)"));
            chooseMenuItem(f.form1(), QStringLiteral("undo1"));
        });

    // The operation window's buttons.
    add(
        1, QStringLiteral("Command10"),
        [](Fixture& f) {
            // The setup makes a folder "more" and queues it, in native separators, as the one
            // folder dialog's answer. The file list must then show it.
            QCOMPARE(f.dialogs().folderTitles.size(), 1);
            QCOMPARE(f.form1().file1()->folder(),
                     QDir::toNativeSeparators(f.dir.filePath(QStringLiteral("more"))));
        },
        [](Fixture& f) {
            QDir(f.dir.path()).mkdir(QStringLiteral("more"));
            f.dialogs().folders << QDir::toNativeSeparators(f.dir.filePath(QStringLiteral("more")));
        });
    add(
        1, QStringLiteral("Command7"),
        [](Fixture& f) {
            // The fourth picture must come from c.jpg, added after the three the fixture laid.
            QCOMPARE(f.state().maxid, std::int16_t(4));
            QCOMPARE(QFileInfo(f.state().picpath(4)).fileName(), QStringLiteral("c.jpg"));
        },
        [](Fixture& f) {
            // Points the file list at the test folder and clicks c.jpg at the centre of its shown
            // rectangle, as a person would. The selection is cleared first, so only the click
            // selects it.
            f.form1().file1()->setFolder(f.dir.path());
            QListWidget* files = f.form1().file1();
            const auto found = files->findItems(QStringLiteral("c.jpg"), Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            files->clearSelection();
            clickOn(files->viewport(), files->visualItemRect(found.first()).center());
            QCOMPARE(files->selectedItems(), found);
        });
    // Picture 2 must be gone while 1 and 3 stay, and Label2 must be emptied.
    add(1, QStringLiteral("Command6"), [](Fixture& f) {
        QVERIFY(!test::imagex(f.form2(), 2));
        QVERIFY(test::imagex(f.form2(), 1) && test::imagex(f.form2(), 3));
        QCOMPARE(f.form1().label(QStringLiteral("Label2"))->caption(), QString());
    });
    // The sheet must be emptied: no pictures counted and none in slot 1.
    add(1, QStringLiteral("Command9"), [](Fixture& f) {
        QCOMPARE(f.state().maxid, std::int16_t(0));
        QVERIFY(!test::imagex(f.form2(), 1));
    });
    // The viewer must show number 2, with picture 2's path, since the fixture selected it.
    add(1, QStringLiteral("Command8"), [](Fixture& f) {
        Form3& viewer = f.program().form3();
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.shownNumber(), 2);
        QCOMPARE(viewer.shownPath(), f.state().picpath(2));
    });
    // The sign each button should move the selected picture along x and y, in twips. Y grows
    // downward.
    const std::map<QString, QPointF> moves{
        {QStringLiteral("Command1"), {1, 0}},
        {QStringLiteral("Command2"), {-1, 0}},
        {QStringLiteral("Command3"), {0, -1}},
        {QStringLiteral("Command4"), {0, 1}},
    };
    for (const auto& [name, direction] : moves) {
        const QPointF way = direction;
        // Slot 1 must stay at left 210, and slot 2 must move by the direction's sign. For example,
        // Command3 needs dy < 0 and dx == 0. A zero component demands no move at all.
        add(1, name, [way](Fixture& f) {
            const TwipsRect now = twipsGeometry(test::imagex(f.form2(), 2));
            const TwipsRect other = twipsGeometry(test::imagex(f.form2(), 1));
            QVERIFY(other.left == 210);
            // The selected picture moved that way, and only it.
            const double dx = now.left - f.selectedBefore.left;
            const double dy = now.top - f.selectedBefore.top;
            QVERIFY2(dx * way.x() > 0 || (way.x() == 0 && dx == 0),
                     qPrintable(QString::number(dx)));
            QVERIFY2(dy * way.y() > 0 || (way.y() == 0 && dy == 0),
                     qPrintable(QString::number(dy)));
        });
    }
    // The setup shifts the sheet picture to (-900, 600) twips. Command5 must put it back at (0,
    // 0).
    add(
        1, QStringLiteral("Command5"),
        [](Fixture& f) {
            const TwipsRect sheet = twipsGeometry(f.form2().picture1());
            QCOMPARE(sheet.left, 0.0);
            QCOMPARE(sheet.top, 0.0);
        },
        [](Fixture& f) { moveTwips(f.form2().picture1(), -900, 600); });
    add(1, QStringLiteral("Command11"), showEnded, showRunning);

    // The detail settings dialog, opened from its menu item.
    const auto openDetail = [](Fixture& f) {
        chooseMenuItem(f.form1(), QStringLiteral("deteil1"));
        QTest::qWaitForWindowExposed(f.program().loadedForm(7));
    };
    // The setup types 1500 into combo 1. After Command2, both the box and topmargin must read 720,
    // not the typed value.
    add(
        7, QStringLiteral("Command2"),
        [](Fixture& f) {
            QCOMPARE(f.program().form7().combo(1)->currentText(), QStringLiteral("720"));
            QCOMPARE(f.state().topmargin, std::int16_t(720));
        },
        [openDetail](Fixture& f) {
            openDetail(f);
            f.program().form7().combo(1)->setEditText(QStringLiteral("1500"));
        });
    // The setup puts 900 into the first settings value in force. It also makes the test folder
    // current, so bsize01.INI, named without a folder, is read from there. The dialog must stay
    // open after Command3.
    add(
        7, QStringLiteral("Command3"),
        [](Fixture& f) {
            QFile file(QDir(f.dir.path()).filePath(QStringLiteral("bsize01.INI")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("900"));
            QVERIFY(f.program().form7().isVisible());
        },
        [openDetail](Fixture& f) {
            openDetail(f);
            LayoutSettings settings = f.program().settingsInForce();
            settings.values[0] = 900;
            f.program().applySettings(settings);
            QDir::setCurrent(f.dir.path());
        });
    // The setup picks 600 by index in combo 3 and types a full-width minus and digits into combo
    // 5. Command1 must read them as ygap 600 and capy -150 and hide the dialog.
    add(
        7, QStringLiteral("Command1"),
        [](Fixture& f) {
            QVERIFY(f.program().form7().isHidden());
            QCOMPARE(f.state().ygap, std::int16_t(600));
            QCOMPARE(f.state().capy, std::int16_t(-150));
        },
        [openDetail](Fixture& f) {
            openDetail(f);
            QComboBox* ygap = f.program().form7().combo(3);
            ygap->setCurrentIndex(ygap->findText(QStringLiteral("600")));
            // Typed with a Japanese input method: full-width digits and minus.
            f.program().form7().combo(5)->lineEdit()->clear();
            typeInto(f.program().form7().combo(5)->lineEdit(), QStringLiteral("－１５０"));
        });
    return rows;
}

// Names like "Form1.m11(0)", in the same form as the names the last test collects, so the two
// lists can match.
QString rowName(const Row& row)
{
    return QStringLiteral("Form%1.%2").arg(row.form).arg(row.control);
}

} // namespace

class TestEveryControl : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every row, so no clipboard image is left over from an earlier row.
    void init() { QGuiApplication::clipboard()->clear(); }
    void eachDoesWhatItSays_data();
    void eachDoesWhatItSays();
    void everyMenuItemAndButtonIsInTheTable();
};

// One data row for each table entry, named by its window and control, and carrying only its
// position in table().
void TestEveryControl::eachDoesWhatItSays_data()
{
    QTest::addColumn<int>("index");
    const QList<Row> rows = table();
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(rowName(rows[i]))) << i;
}

// Each row gets a fresh program. It must start with three pictures and picture 2 selected. The
// setup's QVERIFYs return only from their lambda, so the failure flag is read before going on. The
// control is clicked when it is a button, and otherwise chosen from the menus. The current folder
// is restored afterwards, since a setup may change it.
void TestEveryControl::eachDoesWhatItSays()
{
    QFETCH(int, index);
    const Row row = table().at(index);
    Fixture f;
    QVERIFY(f.started->started);
    QCOMPARE(f.state().maxid, std::int16_t(3));
    QCOMPARE(f.state().indexn2.toText(), QStringLiteral("2"));
    f.selectedBefore = twipsGeometry(test::imagex(f.form2(), 2));
    const QString before = QDir::currentPath();
    if (row.before)
        row.before(f);
    if (QTest::currentTestFailed())
        return;
    FormWindow* window = f.program().loadedForm(row.form);
    QVERIFY(window);
    // Lookup is per window, so "Command2" means different buttons in forms 1 and 7. A name found
    // as no button is treated as a menu item.
    if (auto* button = window->findChild<QPushButton*>(row.control)) {
        QVERIFY(button->isVisible());
        clickOn(button);
    } else {
        QVERIFY(chooseMenuItem(*window, row.control));
    }
    // A layout or a sheet file's opening goes on from the event loop.
    QVERIFY(waitForComposer(f.program()));
    row.check(f);
    QDir::setCurrent(before);
}

// Collects every named menu action and every Command button of each loaded window. The list must
// equal the table's names exactly, so both a control with no row and a row with no control fail.
void TestEveryControl::everyMenuItemAndButtonIsInTheTable()
{
    QStringList inTable;
    for (const Row& row : table())
        inTable << rowName(row);
    // The modal dialogs' buttons are pressed inside the rows that open the dialogs.
    inTable << QStringLiteral("Form6.Command1")  // in Form1.al11(2)
            << QStringLiteral("Form8.Command1"); // in Form1.albumsave1 and the other saves
    Fixture f;
    // Called so both dialogs are loaded and loadedForm finds them below.
    f.program().form6();
    f.program().form8();
    QStringList found;
    // Windows that are not loaded are skipped.
    for (int form = 1; form <= 8; ++form) {
        FormWindow* window = f.program().loadedForm(form);
        if (!window)
            continue;
        for (QAction* action : window->findChildren<QAction*>()) {
            // Items that do something: not separators, not the titles of menus.
            if (action->isSeparator() || action->menu() || !action->parent() ||
                !qobject_cast<QMenu*>(action->parent()) || action->objectName().isEmpty())
                continue;
            found << QStringLiteral("Form%1.%2").arg(form).arg(action->objectName());
        }
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->objectName().startsWith(QLatin1String("Command")))
                found << QStringLiteral("Form%1.%2").arg(form).arg(button->objectName());
        }
    }
    // Both lists are deduplicated and sorted, so only membership decides the comparison.
    found.removeDuplicates();
    found.sort();
    inTable.removeDuplicates();
    inTable.sort();
    QCOMPARE(found, inTable);
}

QTEST_MAIN(TestEveryControl)
#include "tst_everycontrol.moc"

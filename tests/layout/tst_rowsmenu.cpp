// SPDX-License-Identifier: GPL-3.0-or-later
// "両端揃えで並べる" and "詰めて並べ直す" chosen from the operation window's menus, and what
// the sheet window then shows.
#include "app/form1.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "sheetpieces.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QTest>

#include <cmath>

using namespace kumi;

namespace {

struct Sheet : test::ProgramFixture
{
    // Pictures of mixed proportions, named in list order.
    QStringList pictures(const QList<QSize>& sizes)
    {
        QStringList names;
        for (int i = 0; i < sizes.size(); ++i) {
            names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0'));
            test::writePicture(dir.path(), names.back(), sizes[i]);
        }
        return names;
    }
    void lay(const QStringList& names) { test::layFiles(program(), dir.path(), names); }
    // The pictures' boxes on the sheet window, in the sheet's order.
    QList<QRect> boxes()
    {
        QList<QRect> result;
        for (int n : program().sheet().order())
            result << test::imagex(form2(), n)->geometry();
        return result;
    }
};

const QList<QSize> mixed{{300, 200}, {200, 300}, {400, 300}, {300, 200}, {240, 320},
                         {640, 360}, {200, 300}, {300, 300}, {300, 200}};

// The rows as the sheet window shows them: every row but the last ends at one right edge,
// within a pixel, as far from the sheet's right edge as rows begin from its left; the
// boxes of a row share their top and height and keep their pictures' proportions.
void checkJustifiedBoxes(const QList<QRect>& boxes, const QList<QSize>& pictures, int sheetWidth)
{
    QList<QList<int>> rows;
    for (int i = 0; i < boxes.size(); ++i) {
        if (rows.isEmpty() || boxes[rows.back().front()].top() != boxes[i].top())
            rows.append(QList<int>());
        rows.back().append(i);
    }
    QVERIFY(rows.size() >= 2);
    const int left = boxes.front().left();
    const int right = sheetWidth - left;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<int>& row = rows[r];
        QCOMPARE(boxes[row.front()].left(), left);
        for (int i : row) {
            QCOMPARE(boxes[i].height(), boxes[row.front()].height());
            const double aspect = double(pictures[i].width()) / pictures[i].height();
            QVERIFY2(std::abs(boxes[i].width() - aspect * boxes[i].height()) <= 1.5,
                     qPrintable(QStringLiteral("box %1: %2 x %3")
                                    .arg(i)
                                    .arg(boxes[i].width())
                                    .arg(boxes[i].height())));
        }
        const int end = boxes[row.back()].left() + boxes[row.back()].width();
        if (r + 1 < rows.size())
            QVERIFY2(
                std::abs(end - right) <= 1,
                qPrintable(QStringLiteral("row %1 ends at %2, not %3").arg(r).arg(end).arg(right)));
        else
            QVERIFY(end <= right + 1);
    }
}

} // namespace

class TestRowsMenu : public QObject
{
    Q_OBJECT
private slots:
    void justifyingTheLaidSheet();
    void layingWithJustifiedRows();
    void layAgainAfterAnErase();
};

// Chosen on a laid sheet, the item lays it again in justified rows as one step; the item's
// mark follows the option, undo takes it all back.
void TestRowsMenu::justifyingTheLaidSheet()
{
    Sheet sheet;
    test::setCaptionKind(sheet.program(), 5);
    sheet.lay(sheet.pictures(mixed));
    const QList<QRect> ragged = sheet.boxes();
    QAction* item = sheet.form1().justifyItem();
    QVERIFY(!item->isChecked());
    QVERIFY(sheet.choose(QStringLiteral("justify1")));
    QVERIFY(item->isChecked());
    QVERIFY(sheet.program().composer().options().justified);
    const int sheetWidth = sheet.form2().picture1()->width();
    checkJustifiedBoxes(sheet.boxes(), mixed, sheetWidth);
    // Captions follow their pictures.
    for (int n : sheet.program().sheet().order())
        QCOMPARE(test::labelx(sheet.form2(), n)->geometry().left(),
                 test::imagex(sheet.form2(), n)->geometry().left());
    // Bitmaps are made again at the new sizes: a box shows a picture of its own size.
    const test::SheetPiece first = test::imagex(sheet.form2(), 1);
    QCOMPARE(first->picture().size(), first->size());

    QVERIFY(sheet.form1().undoItem()->isEnabled());
    QCOMPARE(sheet.form1().undoItem()->text(), QStringLiteral("元に戻す：両端揃えで並べる"));
    QTest::keyClick(&test::shownWindow(sheet.program(), QStringLiteral("Form1")), Qt::Key_Z,
                    Qt::ControlModifier);
    QVERIFY(!item->isChecked());
    QCOMPARE(sheet.boxes(), ragged);
}

// With the item marked on an empty sheet, "一覧表示決定" lays justified rows itself.
void TestRowsMenu::layingWithJustifiedRows()
{
    Sheet sheet;
    QVERIFY(sheet.choose(QStringLiteral("justify1")));
    const QStringList names = sheet.pictures(mixed);
    sheet.lay(names.mid(0, 4));
    sheet.lay(names.mid(4));
    checkJustifiedBoxes(sheet.boxes(), mixed, sheet.form2().picture1()->width());
}

// "詰めて並べ直す" after an erase closes the hole: the pictures lie where laying them in
// order lays them.
void TestRowsMenu::layAgainAfterAnErase()
{
    Sheet sheet;
    const QStringList names = sheet.pictures(mixed.mid(0, 5));
    sheet.lay(names);
    sheet.program().composer().step(QStringLiteral("表示消去"),
                                    [&] { sheet.program().sheet().eraseSlot(2); });
    QVERIFY(sheet.choose(QStringLiteral("relay1")));
    QCOMPARE(sheet.form1().undoItem()->text(), QStringLiteral("元に戻す：詰めて並べ直す"));

    Sheet fresh;
    fresh.pictures(mixed.mid(0, 5));
    fresh.lay({names[0], names[2], names[3], names[4]});
    QCOMPARE(sheet.boxes(), fresh.boxes());
}

QTEST_MAIN(TestRowsMenu)
#include "tst_rowsmenu.moc"

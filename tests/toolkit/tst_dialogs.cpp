#include "app/program.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kumi;

namespace {

// Runs `answer` on the next modal dialog once it is up, as a person would look at it.
void whenModalShows(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// A button's text without its shortcut mark ("選択(&C)" reads "選択").
QString shownText(const QPushButton* button)
{
    static const QRegularExpression mark(QStringLiteral("\\(&.\\)|&"));
    return button->text().remove(mark);
}

QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible())
            texts << shownText(button);
    texts.sort();
    return texts;
}

// Clicks the button reading `text`; without one, closes the dialog so the test goes on.
void clickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && shownText(button) == text) {
            QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(button->window(), button->rect().center()));
            return;
        }
    }
    qobject_cast<QDialog*>(dialog)->reject();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxButtonsSpeakJapanese();
    void folderDialogSpeaksJapaneseAndStartsWhereAsked();
};

void TestDialogs::messageBoxButtonsSpeakJapanese()
{
    Program program; // the program's own dialogs, with Qt's texts as the program loads them
    QStringList seen;
    whenModalShows([&seen](QWidget* box) {
        seen = buttonTexts(box);
        clickButton(box, QStringLiteral("キャンセル"));
    });
    const int answer =
        program.dialogs().messageBox(QStringLiteral("保存しますか？"), MessageButtons::OkCancel);
    QCOMPARE(seen, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    QCOMPARE(answer, answerCancel);
}

void TestDialogs::folderDialogSpeaksJapaneseAndStartsWhereAsked()
{
    Program program;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("写真")));
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("写真"));
    QString openedAt;
    QStringList buttons;
    QStringList labels;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        openedAt = dialog->directory().absolutePath();
        buttons = buttonTexts(dialog);
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label->text().remove(u'&');
        dialog->findChild<QLineEdit*>()->setText(chosen);
        clickButton(dialog, QStringLiteral("選択"));
    });
    const QString result =
        program.dialogs().chooseFolder(QStringLiteral("フォルダを指定します。"), dir.path());
    QCOMPARE(openedAt, QDir(dir.path()).absolutePath());
    QCOMPARE(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("選択")}));
    // "Look in:", "Directory:" and "Files of type:" all in Japanese.
    for (const QString& label : labels)
        QVERIFY2(!label.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))),
                 qPrintable(label));
    QVERIFY(!labels.isEmpty());
    QCOMPARE(result, QDir::toNativeSeparators(chosen));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

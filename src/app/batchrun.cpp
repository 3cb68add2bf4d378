// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batchsheet.h"
#include "app/commandline.h"
#include "app/program.h"
#include "export/recoveryfile.h"
#include "export/recoveryprompt.h"
#include "export/sheetdocument.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace kumi {

namespace {

enum ExitStatus { exitDone = 0, exitUsage = 1 };

void printError(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// Standard error carries the program's own messages only: Qt's notes on the files it reads
// and on the screen without a display are dropped, and so are the picture libraries' own
// complaints (libtiff's "PackBitsDecode: Warning ..." comes as a critical message of the TIFF
// reader): a file they cannot read is named by the program with its reason.
void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool library = context.category && std::strncmp(context.category, "qt.", 3) == 0;
    if ((type == QtCriticalMsg && !library) || type == QtFatalMsg)
        printError(text);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

bool startWindows(Program& program, const QString& sheetToOpen, RecoveryKeeper* recovery)
{
    // Start-up changes the current folder: a sheet named relative to it is found first.
    const QString sheet =
        sheetToOpen.isEmpty() ? QString() : QFileInfo(sheetToOpen).absoluteFilePath();
    if (!program.startAndShow())
        return false;
    // A program that cannot take a recovery file runs without one.
    if (recovery && recovery->claim())
        offerRecovery(program, *recovery);
    if (!sheet.isEmpty())
        openSheet(program, sheet);
    return true;
}

int runProgram(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(argumentsOf(argc, argv));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return exitDone;
    case CommandLine::Action::Version:
        std::printf("kumishashin %s\n", KUMI_VERSION);
        return exitDone;
    case CommandLine::Action::Error:
        printError(line.error + QStringLiteral("\n(kumishashin --help で使い方を表示します)"));
        return exitUsage;
    case CommandLine::Action::Batch: {
        // No window is ever shown: the sheet is laid on a screen of its own, 1024 x 768 at
        // 96 dots per inch, which needs no display.
        QTemporaryDir screenDir;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screenDir.isValid()) {
            const QString config = screenDir.filePath(QStringLiteral("screen.json"));
            QFile file(config);
            if (file.open(QIODevice::WriteOnly))
                file.write(R"({"screens":[{"name":"batch","x":0,"y":0,"width":1024,)"
                           R"("height":768,"logicalDpi":96,"dpr":1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
        qInstallMessageHandler(quietQtNotes);
        // No widget can be made here: a QGuiApplication holds the sheet's fonts and screen.
        QGuiApplication app(argc, argv);
        const int status = runBatchSheet(line.batch);
        // The tests' proof that no window was needed.
        if (qEnvironmentVariableIsSet("KUMI_REPORT_APPLICATION"))
            std::fprintf(stderr, "application: %s\n", app.metaObject()->className());
        return status;
    }
    case CommandLine::Action::Windows:
        break;
    }
    if (const QString note = noDisplayNote(); !note.isEmpty()) {
        std::fputs(qPrintable(note), stderr);
        return exitUsage;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Program program;
    RecoveryKeeper recovery(program.composer(), recoveryFolder());
    if (!startWindows(program, line.sheetToOpen, &recovery))
        return 1;
    const int status = QApplication::exec();
    // A normal end: the recovery file goes.
    recovery.finish();
    return status;
}

} // namespace kumi

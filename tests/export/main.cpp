// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

int runSaveNamesTests(int argc, char** argv);
int runSaveJpgTests(int argc, char** argv);
int runSheetSaveTests(int argc, char** argv);
int runClipboardTests(int argc, char** argv);
int runOutputRulesTests(int argc, char** argv);

// The export area's tests in one program: the save-name rules, the converter library on
// its own, the BMP and JPEG saves, the clipboard, where every save may write.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto run : {runSaveNamesTests, runSaveJpgTests, runSheetSaveTests, runClipboardTests,
                           runOutputRulesTests})
        failures += run(argc, argv);
    return failures;
}

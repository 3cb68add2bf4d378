#include "app/program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    kumi::Program program;
    if (!program.startAndShow())
        return 1;
    return QApplication::exec();
}

/*
 * Parses the options. A refusal exits with 2 and its message on stderr. A help request prints and
 * exits with 0. Otherwise it returns RunSetup's exit code.
 */
#include "USetupHost.h"
#include "USetupOptions.h"
#include "UdsSysUtils.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    TdsSysUtils::RestrictNewFiles();
    QCoreApplication Application(argc, argv);
    QTextStream Out(stdout);
    QTextStream Err(stderr);
    TSetupOptions Options;
    QString Message;
    bool HelpShown = false;
    if (!ParseSetupOptions(Application.arguments(), Options, Message, HelpShown)) {
        Err << Message << Qt::endl;
        return 2;
    }
    if (HelpShown) {
        Out << Message;
        return 0;
    }
    return RunSetup(Options, Out, Err);
}

// vaultkeep: backs the data folder up into a zip archive and restores it from one. "AB" with a
// remembered archive folder backs up at once without a window (so a scheduled task needs no
// display) and ends with 0, or with the error on standard error and a result other than 0.
#include "tools/common/program.h"
#include "tools/vaultkeep/backuprules.h"
#include "tools/vaultkeep/tfmback.h"

#include <QDate>
#include <QStringList>
#include <iostream>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const vaultkeep::Mode mode = vaultkeep::modeOf(arguments);
    if (vaultkeep::runsUnattended(mode, vaultkeep::kLastFolderUsed.get()))
        return vaultkeep::backupUnattended(QDate::currentDate(), std::cerr);
    tools::Program program(argc, argv, QStringLiteral("Varnel Data Backup/Restore Program"));
    vaultkeep::TfmBack fmBack(program.messages(), mode, QDate::currentDate());
    return program.run(fmBack);
}

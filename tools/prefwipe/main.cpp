// prefwipe: clears the screen settings ladex keeps for the user; the data-folder location stays.
// ladex passes an argument when it starts this program; it is not read.
#include "tools/common/program.h"
#include "tools/prefwipe/tfmmain.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QStringLiteral("Varnel Data Backup/Restore Program"));
    prefwipe::TfmMain fmMain(program.settings(), program.messages());
    return program.run(fmMain);
}

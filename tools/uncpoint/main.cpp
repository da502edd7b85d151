// uncpoint: stores where this workstation's user finds the data folder.
#include "tools/common/program.h"
#include "tools/uncpoint/tfmmain.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QStringLiteral("Set Workstation Data Configuration"));
    uncpoint::Tfmmain fmmain(program.settings(), program.messages(), program.folders());
    return program.run(fmmain);
}

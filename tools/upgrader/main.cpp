// upgrader: carries the data of a version-5 data folder into a data folder of the current version.
#include "tools/common/program.h"
#include "tools/upgrader/tfmmain.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QString::fromLatin1(upgrader::kProgramTitle));
    upgrader::Tfmmain fmmain(program.settings(), program.messages(), program.folders());
    return program.run(fmmain);
}

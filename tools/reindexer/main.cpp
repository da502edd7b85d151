// reindexer: rebuilds the indexes of the main tables of a data folder.
#include "tools/common/program.h"
#include "tools/reindexer/tfmrebld.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QStringLiteral("Varnel Bill of Lading Index Files Re-Build Program"));
    reindexer::Tfmrebld fmrebld(program.settings(), program.messages(), program.folders());
    return program.run(fmrebld);
}

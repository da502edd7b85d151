// sweeper: removes old bills of lading for good, or moves them into the archive and back.
#include "tools/common/program.h"
#include "tools/sweeper/tfmpurg.h"

#include "platform/system/launcher.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QString::fromLatin1(sweeper::text::kProgramTitle));
    sys::ProcessLauncher launcher;
    sweeper::TfmPurg fmPurg(program.settings(), program.messages(), launcher);
    return program.run(fmPurg);
}

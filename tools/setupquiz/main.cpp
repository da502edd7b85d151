// setupquiz: the questionnaire that sets up a new data folder after ladex has created and seeded
// it; at the end it can start ladex again.
#include "tools/common/program.h"
#include "tools/setupquiz/picturedialog.h"
#include "tools/setupquiz/quizpages.h"
#include "tools/setupquiz/tfmmain.h"

#include "platform/system/launcher.h"

int main(int argc, char** argv) {
    tools::Program program(argc, argv, QString::fromLatin1(setupquiz::caption::kProgramTitle));
    sys::ProcessLauncher launcher;
    setupquiz::QtPictureDialog pictures;
    setupquiz::Tfmmain fmmain(program.settings(), program.messages(), launcher, pictures);
    return program.run(fmmain);
}

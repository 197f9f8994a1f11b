#include "Zindle/Windows/MyApp.h"

namespace Zindle {

bool MyApp::OnInit() { return wxApp::OnInit(); }

}  // namespace Zindle

// Registers the creation function, which checks the toolkit's build options first; the host
// owns the process, so there is no main function of the toolkit's.
wxIMPLEMENT_APP_NO_MAIN(Zindle::MyApp);

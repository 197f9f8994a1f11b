#pragma once

#include <wx/app.h>

namespace Zindle {

// The toolkit's application object inside the host's process. The windows object registers its
// creation with the toolkit when it is loaded; the toolkit makes it at each first start (a
// ToolkitReference taken when none is held).
class MyApp : public wxApp {
public:
    bool OnInit() override;
};

}  // namespace Zindle

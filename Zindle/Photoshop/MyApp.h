#pragma once

#include <wx/app.h>

// The toolkit's application object inside the host's process. The module registers its
// creation with the toolkit, which makes it at the first start of every PluginMain call.
class MyApp : public wxApp {
public:
    bool OnInit() override;
};

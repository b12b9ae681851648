#include "core/project/workspace.h"

#include "core/kits/fill.h"

namespace quvo {

Workspace StartupWorkspace()
{
    Workspace workspace;
    // Rosp's creation fills the map for the kit chosen in Prop; the default row and
    // settings are all valid, so this fill cannot fail.
    FillPlate(workspace.parameters.kitText, workspace.layout);
    return workspace;
}

} // namespace quvo

#pragma once

namespace Qvz::Resources {

// Registers the resource classes of the app resources with the registry.
void RegisterResources();

}  // namespace Qvz::Resources

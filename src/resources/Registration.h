#pragma once

namespace Qvz::Resources {

// Registers the resource classes of the app resources with the registry.
void RegisterResources();

// One per area, each beside its resources.
void RegisterAccountResources();
void RegisterAppointmentResources();
void RegisterDeviceResources();
void RegisterUploadResources();
void RegisterKeyFigureResources();

}  // namespace Qvz::Resources

// Keeps the widget library non-empty until its first window lands.
namespace orv::ui {
const char* UiLibraryName() { return "orvui"; }
}  // namespace orv::ui

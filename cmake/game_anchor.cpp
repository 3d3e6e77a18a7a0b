// Keeps the game library non-empty while subsystems are being added.
namespace game {
int libraryAnchor = 0;
}

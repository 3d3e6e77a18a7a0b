/*
 * Gives the integer vectors checked indexing and text output; the const index overloads and the
 * stream operators reuse the non-const index and ToString.
 */
#include "engine/math/VectorInt.h"

#include <ostream>
#include <stdexcept>

namespace engine {

int& Vector2Int::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Vector2Int index " + std::to_string(index));
    }
}

// The cast removes const only to share the switch; the value is copied out, so the vector is not
// changed.
int Vector2Int::operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

std::string Vector2Int::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

int& Vector3Int::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Vector3Int index " + std::to_string(index));
    }
}

int Vector3Int::operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

std::string Vector3Int::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

// Streams the same text as ToString, so a change of format there shows here too.
std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << v.ToString(); }
std::ostream& operator<<(std::ostream& os, const Vector3Int& v) { return os << v.ToString(); }

}  // namespace engine

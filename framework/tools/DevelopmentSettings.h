#pragma once
// Development-only switches, read from a settings file that ships with
// development builds only: whether developer tools may act, and the test
// accounts. A release build has no file and so no tools and no accounts.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/TObject.h"

namespace game {

struct TestAccount {
    int id = 0;
    std::string ppw;
};

class DevelopmentSettings : public TObject {
public:
    // {"development": true, "testAccounts": [{"id": 1, "ppw": "..."}, ...]}.
    // A missing or malformed file leaves the release defaults, with an error
    // line for a malformed one.
    static void LoadFromFile(const std::filesystem::path& path);
    // Where a development build looks when no file is named: the data
    // folder's "development.json".
    static std::filesystem::path DefaultPath();
    static void Reset();

    static bool development();
    // Account n (1-based), or nothing when the file has none.
    static std::optional<TestAccount> testAccount(int n);
};

}  // namespace game

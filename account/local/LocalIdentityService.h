#pragma once
// The local account server's identity verification (70). A player logged in on the connection sends the legal name and
// the resident identity-card number; a well-formed number with a valid check
// character and a birth date in the past verifies the player, whose age band
// (antiadi_level) is stored and pushed before the reply says "success". The
// name and the number are checked and forgotten: neither is stored, nor
// written to a log. A verified player cannot verify again with another
// identity. The server keeps nothing per connection.
#include <cstdint>
#include <functional>
#include <string_view>

#include "wire/dispatch/BaseMsgHandler.h"
#include "framework/tools/STool.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;

class LocalIdentityService : public BaseMsgHandler {
public:
    // refusals, in the reply's "error_code"
    static constexpr int kNotLoggedIn = 1;
    static constexpr int kBadName = 2;
    static constexpr int kBadIdentityNumber = 3;
    static constexpr int kAlreadyVerified = 4;
    static constexpr int kServerError = 5;

    // The server's clock; the birth date is judged on its UTC date.
    std::function<DateTime()> now = [] { return STool::UtcNow(); };

    void InitComponent() override;
    void Init() override;

    // The age band (1 to 4) of a resident identity-card number on that day,
    // or 0 when the number is not a valid one.
    static int LevelOfIdentityNumber(std::string_view number, std::chrono::year_month_day today);
    static bool IsAcceptableName(std::string_view name);

private:
    void OnVerify(BaseConn& conn, const JsonValue& rq);
    void Refuse(BaseConn& conn, int errorCode);

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
};

}  // namespace game

#pragma once
// How the account server learns which platform account a login proves. A
// social or store login carries what its platform gave the device (a token,
// a signed payload, an authorisation code); the server asks that platform's
// verifier which account the proof belongs to and trusts nothing else. The
// real platforms cannot be reached from here, so the verifiers in use are
// local ones that check a signature made with the installation's own
// platform key (LocalPlatformVerifier).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class PlatformVerifier {
public:
    virtual ~PlatformVerifier() = default;
    // The platform account the proof was issued for, or nothing when the
    // proof is forged, malformed or belongs to another platform.
    virtual std::optional<std::string> AccountOf(int32_t socialType, std::string_view proof) const = 0;
};

// Proofs made as the platform stand-ins make them: the account id, a point
// and the lowercase hex HMAC-SHA256 of "<social type>:<account id>" under a
// 32-byte key that only the server side and the stand-ins hold. An
// authorisation code has the same form, so exchanging it yields its account.
class LocalPlatformVerifier final : public PlatformVerifier {
public:
    using Key = std::array<uint8_t, 32>;

    static constexpr const char* kKeyVar = "GAME_PLATFORM_KEY";           // 64 hex characters
    static constexpr const char* kKeyFileVar = "GAME_PLATFORM_KEY_FILE";  // a file holding them
    static constexpr size_t kMaxAccountLength = 256;
    static constexpr size_t kMaxProofLength = 512;

    explicit LocalPlatformVerifier(const Key& key) : key_(key) {}

    // The verifier of the key setting; nothing when no key is set, with the
    // reason in `error` when the setting is there but unusable.
    static std::unique_ptr<LocalPlatformVerifier> FromSetting(std::string* error = nullptr);
    // Makes the proof a platform stand-in hands to a device.
    static std::string Mint(const Key& key, int32_t socialType, std::string_view account);

    std::optional<std::string> AccountOf(int32_t socialType, std::string_view proof) const override;

private:
    Key key_;
};

}  // namespace game

#pragma once
// WeChat's OAuth token endpoint as the WeChat login tests meet it, on the
// loopback web service: an answer carrying an access token, a refresh token
// and the open id, WeChat's error answer for a code it does not know, or a
// bare HTTP failure. It records each query as sent.
#include <string>

#include "tests/support/LoopbackWebService.h"

namespace testsupport {

class WeChatTokenService {
public:
    static constexpr const char* kPath = LoopbackWebService::kWeChatTokenPath;
    static constexpr const char* kErrorAnswer = R"({"errcode":40029,"errmsg":"invalid code"})";

    WeChatTokenService() { Refuse(); }

    bool running() const { return web_.running(); }
    std::string Origin() const { return web_.Origin(); }

    // The next requests are answered as for a known code.
    void Answer(const std::string& code, const std::string& openid) {
        web_.SetAnswer(kPath, 200,
                       R"({"access_token":"ACCESS-)" + code + R"(","expires_in":7200,"refresh_token":"REFRESH-)" +
                           code + R"(","openid":")" + openid + R"(","scope":"snsapi_userinfo"})");
    }
    // WeChat's answer to an unknown code: no open id.
    void Refuse() { web_.SetAnswer(kPath, 200, kErrorAnswer); }
    void FailWith(int status) { web_.SetAnswer(kPath, status, ""); }

    int Count() const { return web_.Count(kPath); }
    std::string LastQuery() const { return web_.SeenAt(kPath).lastQuery; }

private:
    LoopbackWebService web_;
};

}  // namespace testsupport

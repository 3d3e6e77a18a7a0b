#pragma once
// The framework's small web-request component: it creates itself on first
// use (an entity "TWeb" kept across scene loads) and runs GET and POST
// requests as its routines, calling back on the main thread. It never
// raises an error to its callers: a GET reports failure through its failure
// callback, a POST by calling back with the empty text.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class TWeb : public TEngineBehaviour {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using Form = std::vector<std::pair<std::string, std::string>>;

    // The component of the current world, or null before the first request.
    static TWeb* instance();
    static TWeb& EnsureInstance();

    // successCb with the answer (a leading byte-order mark removed), or
    // failedCb with the error text. A callback not given is skipped.
    static void Get(const std::string& url, TextCallback successCb, TextCallback failedCb);
    // The form fields form-encoded; cb with the answer, or with "" on failure.
    static void Post(const std::string& url, const Form& form, TextCallback cb);

    void GetInternal(const std::string& url, TextCallback successCb, TextCallback failedCb);
    void PostInternal(const std::string& url, const Form& form, TextCallback cb);

    // HTTPS only: check the server's certificate (a setting).
    bool verifyCertificates = true;

private:
    engine::Routine GetRoutine(std::string url, TextCallback successCb, TextCallback failedCb);
    engine::Routine PostRoutine(std::string url, Form form, TextCallback cb);
};

}  // namespace game

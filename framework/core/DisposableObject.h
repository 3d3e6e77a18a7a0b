#pragma once
#include "framework/core/TObject.h"

namespace game {

// An object whose release runs once, whether asked for or done on
// destruction. A derived class that overrides DoDispose calls Dispose() from
// its own destructor, since the base destructor no longer reaches it.
class DisposableObject : public TObject {
public:
    DisposableObject() = default;
    DisposableObject(const DisposableObject&) = delete;
    DisposableObject& operator=(const DisposableObject&) = delete;
    virtual ~DisposableObject() = default;

    bool IsDisposed() const { return isDisposed_; }
    virtual void Dispose() {
        if (isDisposed_) return;
        isDisposed_ = true;
        DoDispose();
    }

protected:
    virtual void DoDispose() {}

private:
    bool isDisposed_ = false;
};

}  // namespace game

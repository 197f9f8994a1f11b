#pragma once

namespace OV::Host::Param {

// A dialog control bound to one of the viewer's own entries (the zoom) through a validator.
// The viewer tells it when the entry changed; the control then shows the new value.
class BoundControl {
public:
    virtual ~BoundControl() = default;

    // The validator's transfer of the entry's value to the control.
    virtual void TransferToWindow() = 0;
};

}  // namespace OV::Host::Param

// The base of the program's non-visual components and windows: an owner and a name.
#pragma once
#include <string>

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr) : Owner(owner) {}
    virtual ~TComponent() = default;
    TComponent* Owner;
    std::string Name;
};

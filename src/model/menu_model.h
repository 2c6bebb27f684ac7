#pragma once
// The in-memory menu: variant names, one ration per variant and the composition of every dish.
namespace model {
class MenuModel {
public:
};
} // namespace model

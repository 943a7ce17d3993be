/*
 * Keeps one shared storyboard per name, each mapping scene identifiers to factories; instantiation
 * calls the factory and gives the new controller a weak link back to its storyboard.
 */
#include "platform/ui/Storyboard.h"

#include "platform/ui/ViewController.h"

namespace pf {

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name)
{
    // Boards are made on first lookup and kept for the program's lifetime, so registrations
    // persist between calls.
    static std::map<std::string, std::shared_ptr<Storyboard>> boards;
    auto& board = boards[name];
    if (!board)
        board = std::shared_ptr<Storyboard>(new Storyboard());
    return board;
}

void Storyboard::registerScene(const std::string& identifier, Factory factory)
{
    if (factory)
        factories_[identifier] = std::move(factory);
    else
        factories_.erase(identifier);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier)
{
    auto it = factories_.find(identifier);
    if (it == factories_.end())
        return nullptr;
    auto vc = it->second();
    if (vc)
        vc->setStoryboard(weak_from_this());
    return vc;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController()
{
    return instantiateViewControllerWithIdentifier(initial_);
}

}  // namespace pf

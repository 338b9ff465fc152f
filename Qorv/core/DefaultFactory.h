#pragma once
// A factory of products by key, as the catalogue keeps them (tags, actions, record templates).

#include <functional>
#include <map>
#include <memory>

#include "Exceptions.h"

namespace qorv {

// Key -> creator of a new product. Creating from a key without a creator throws
// DefaultFactoryError<Key, Product>::Exception.
template <class Key, class Product, class Pointer = std::unique_ptr<Product>>
class DefaultFactory {
public:
    using Creator = std::function<Pointer()>;

    void Register(Key key, Creator creator) { creators_[int(key)] = std::move(creator); }
    bool Has(Key key) const { return creators_.count(int(key)) != 0; }
    size_t Size() const { return creators_.size(); }

    Pointer Create(Key key) const
    {
        auto found = creators_.find(int(key));
        if (found == creators_.end())
            throw typename DefaultFactoryError<Key, Product>::Exception(int(key));
        return found->second();
    }

private:
    std::map<int, Creator> creators_;
};


// Default tags and actions by code, and the default record of every struct kind.

} // namespace qorv

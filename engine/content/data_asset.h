#pragma once
// Data assets: plain C++ classes made from JSON files under content/resources/, owned by the
// resource system (see resources.h) and referenced by `const T*` from components.

#include <string>

namespace engine::content {

class DataAsset {
public:
    DataAsset() = default;
    virtual ~DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;

    // The resource path it was loaded from ("SceneManagementData/MainScenesData").
    const std::string& ResourcePath() const { return _resourcePath; }

private:
    friend class Resources;
    std::string _resourcePath;
};

}  // namespace engine::content

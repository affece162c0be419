// The application base: the one object that lives for the whole run, carries the sound player and
// watches for Escape. The start-up scene's object carries a subclass (ApplicationScene).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/app/ED_Void.h"

class QBApplication : public engine::Component {
public:
    /// The live application object, or none.
    static QBApplication* AppInstance() { return s_instance.Get(); }
    /// Asks the platform to quit at the end of this frame.
    void QuitGame();

    static void SubscribeDidEnterBackground(const ED_Void& callback);
    static void UnsubscribeDidEnterBackground(const ED_Void& callback);
    static void SubscribeWillEnterForeground(const ED_Void& callback);
    static void UnsubscribeWillEnterForeground(const ED_Void& callback);

    /// Calls every subscriber of the background event, if there is any.
    virtual void ApplicationDidEnterBackground();
    /// Calls every subscriber of the foreground event, if there is any.
    virtual void ApplicationWillEnterForeground();

    static void ResetStatics();

protected:
    static inline engine::Ref<QBApplication> s_instance;

    /// Becomes the single instance, fixes the frame rate, adds the sound player and survives scene
    /// changes. A second instance logs an error and stops; it then is not s_instance.
    virtual void SuperOnAwake();
    virtual void SuperOnStart();
    virtual void SuperLateUpdate() {}
    virtual void OnApplicationStart() {}

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    static inline std::vector<ED_Void> s_onApplicationDidEnterBackground;
    static inline std::vector<ED_Void> s_onApplicationWillEnterForeground;
};

/*
 * Routes social requests made through static functions to the implementation of the most recently
 * created component. The constructors build that implementation, publish it in s_current and
 * initialise it, and the destructor withdraws it. Requests return whether they were forwarded,
 * while their results travel separately to the delegate that the implementation owns. User records
 * returned by getUser are kept in the component itself, apart from the users held by the
 * implementation.
 */
#include "cFacebookComponent.h"

#include "cFacebookComponentImpl_Dummy.h"

#include "log.h"

namespace {

// The implementation the static requests reach: the live component's.
cFacebookComponentImpl* s_current = nullptr;

// Shared lookup for the calls that warn when there is no component; the request name appears in
// the log line.
cFacebookComponentImpl* current(const char* request)
{
    if (!s_current)
        Engine::log("(WW) cFacebookComponent::%s: no social component exists", request);
    return s_current;
}

} // namespace

// The null delegate is refused here because the implementation calls its delegate without testing
// it.
std::unique_ptr<cFacebookComponent> createFacebookComponent(iFacebookDelegate* delegate)
{
    return delegate ? std::make_unique<cFacebookComponent>(delegate) : nullptr;
}

cFacebookComponent::cFacebookComponent(iFacebookDelegate* delegate)
    : m_impl(std::make_unique<cFacebookComponentImpl_Dummy>(delegate))
{
    // A component created while another is alive takes over all static requests from this point
    // on; the older one keeps its implementation but is no longer reached through them.
    s_current = m_impl.get();
    m_impl->load();
    m_impl->init();
}

cFacebookComponent::cFacebookComponent(const std::string& userId, iFacebookDelegate* delegate)
    : m_impl(std::make_unique<cFacebookComponentImpl_Dummy>(delegate))
{
    s_current = m_impl.get();
    // The id is stored before init, so the implementation already knows its user when it is
    // initialised. Unlike the other constructor, this one does not call load.
    m_impl->setUserId(userId);
    m_impl->init();
}

// This body runs before m_impl is destroyed, so s_current is cleared while its target still
// exists. If an older component is still alive it does not become current again, and static
// requests are refused until a new one is created.
cFacebookComponent::~cFacebookComponent()
{
    // A newer component stays current when an older one goes.
    if (s_current == m_impl.get())
        s_current = nullptr;
}

// The lookup tries the local player first, then the kept records. The reference points into
// m_friends unless it is the local player's, so a later call that adds a record can invalidate it;
// copy what must outlast the next lookup.
sFacebookUser& cFacebookComponent::getUser(const std::string& userId)
{
    if (userId == m_user.id)
        return m_user;
    for (sFacebookUser& user : m_friends)
        if (user.id == userId)
            return user;
    // An unknown id is logged but still gets a record, so the caller always has something to fill
    // in, and asking again for the same id finds that record instead of adding another.
    Engine::log("Assert Message('%s') at %s:%d", "wrong user", __FILE__, __LINE__);
    sFacebookUser& added = m_friends.emplace_back(sFacebookUser::TYPE_EMPTY);
    added.id = userId;
    return added;
}

const std::string& cFacebookComponent::getUserId()
{
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return s_current ? s_current->getUserId() : none;
}

void cFacebookComponent::setUserId(const std::string& id)
{
    // getUserId hands out a reference to the implementation's own string. Comparing addresses
    // skips the assignment when that same string is passed back; equal text held in another string
    // is still assigned.
    if (cFacebookComponentImpl* impl = current("setUserId"); impl && &impl->getUserId() != &id)
        impl->setUserId(id);
}

// Reads s_current directly, as getUserId does, so polling the state without a component writes no
// warning.
int cFacebookComponent::getState() { return s_current ? s_current->getState() : 0; }

// Each request: forwarded to the current implementation (0), or refused
// with a warning (1) while there is none.
#define QM_FORWARD(name, call)                                                                                 \
    do {                                                                                                       \
        cFacebookComponentImpl* impl = current(name);                                                          \
        if (!impl)                                                                                             \
            return 1;                                                                                          \
        impl->call;                                                                                            \
        return 0;                                                                                              \
    } while (false)

int cFacebookComponent::refreshInfo() { QM_FORWARD("refreshInfo", refreshInfo()); }

// The implementation built here calls the delegate from inside the request, so onLogin has already
// run when this returns 0. Callers must be ready for the answer before they make the call.
int cFacebookComponent::login(void* userData, int reserved) { QM_FORWARD("login", login(userData, reserved)); }

int cFacebookComponent::logout(void* userData, int reserved) { QM_FORWARD("logout", logout(userData, reserved)); }

int cFacebookComponent::getUserInfo(const std::string& userId, void* userData, int reserved)
{
    QM_FORWARD("getUserInfo", getUserInfo(userId, userData, reserved));
}

int cFacebookComponent::getUserFriends(const std::string& userId, void* userData, int reserved)
{
    QM_FORWARD("getUserFriends", getUserFriends(userId, userData, reserved));
}

// The answer arrives through the same delegate method as that of getUserFriends, so a caller using
// both needs the user data to tell them apart.
int cFacebookComponent::getUserGameFriends(const std::string& userId, void* userData, int reserved)
{
    QM_FORWARD("getUserGameFriends", getUserGameFriends(userId, userData, reserved));
}

int cFacebookComponent::getGroupInfo(const sFacebookGroup& group, void* userData, int reserved)
{
    QM_FORWARD("getGroupInfo", getGroupInfo(group, userData, reserved));
}

int cFacebookComponent::isUserLikedGroup(const std::string& userId, const std::string& groupId, void* userData,
                                         int reserved)
{
    QM_FORWARD("isUserLikedGroup", isUserLikedGroup(userId, groupId, userData, reserved));
}

int cFacebookComponent::doUserLikeGroup(const std::string& userId, const std::string& groupId, void* userData,
                                        int reserved)
{
    QM_FORWARD("doUserLikeGroup", doUserLikeGroup(userId, groupId, userData, reserved));
}

int cFacebookComponent::postFeed(const std::string& userId, const std::string& message, const std::string& link,
                                 const std::string& picture, void* userData, int reserved)
{
    QM_FORWARD("postFeed", postFeed(userId, message, link, picture, userData, reserved));
}

int cFacebookComponent::sendRequest(const std::string& toUserId, const std::string& message,
                                    const std::string& data, const std::string& title, void* userData, int reserved)
{
    QM_FORWARD("sendRequest", sendRequest(toUserId, message, data, title, userData, reserved));
}

int cFacebookComponent::sendGift(const std::string& toUserId, const std::string& message, const std::string& giftId,
                                 const std::string& title, void* userData, int reserved)
{
    QM_FORWARD("sendGift", sendGift(toUserId, message, giftId, title, userData, reserved));
}

int cFacebookComponent::sendGiftTo(const std::string& toUserId, const std::string& message,
                                   const std::string& giftId, const std::string& title, void* userData, int reserved)
{
    // Although this is called on an object, it goes through the static path, so it reaches the
    // current implementation, which may belong to a newer component.
    return sendGift(toUserId, message, giftId, title, userData, reserved);
}

int cFacebookComponent::sendRequest(const std::string& toUserId, const std::string& message,
                                    const std::string& data, int reserved)
{
    // With no user data to pass, this picks the implementation's shorter overload and so a
    // different delegate method from the one above.
    QM_FORWARD("sendRequest", sendRequest(toUserId, message, data, reserved));
}

int cFacebookComponent::getUserScore(const std::string& userId, void* userData, int reserved)
{
    QM_FORWARD("getUserScore", getUserScore(userId, userData, reserved));
}

int cFacebookComponent::setUserScore(const std::string& userId, int score, void* userData, int reserved)
{
    QM_FORWARD("setUserScore", setUserScore(userId, score, userData, reserved));
}

int cFacebookComponent::setUserScore(int score, void* userData, int reserved)
{
    // No user id is passed, and the answer comes through onSetOwnScore instead of onSetUserScore.
    QM_FORWARD("setUserScore", setUserScore(score, userData, reserved));
}

int cFacebookComponent::unusedOperation(int first, int second)
{
    QM_FORWARD("unusedOperation", unusedOperation(first, second));
}

#undef QM_FORWARD

/*
 * Imitates a social network offline: requests are answered immediately, on the caller's stack,
 * through the delegate. Users live in one static store shared by all instances, filled from an XML
 * file or, when that yields no friends, from the built-in table. Construction fills the store, and
 * the user queries refill it before they answer. init, login and logout move m_state, and the user
 * and friend queries fail with error 1 unless it is 2; the remaining requests do not check it.
 */
#include "cFacebookComponentImpl_Dummy.h"

#include "iFacebookDelegate.h"

#include "cXML.h"
#include "iFileManager.h"
#include "log.h"
#include "textUtils.h"

#include <array>

namespace {

constexpr const char* kUsersFile = "facebook_users.xml";

struct sBuiltInUser {
    const char* name;
    const char* email;
};

const sBuiltInUser kLocalUser = {"Wren Inkwell", "wren.inkwell@quillmarch.example"};

// The friends' ids are their position + 2.
const std::array<sBuiltInUser, 17> kFriends = {{
    {"Ada Quillfeather", "ada.quillfeather@quillmarch.example"},
    {"Bram Oakwright", "bram.oakwright@quillmarch.example"},
    {"Clementine Vellum", "clementine.vellum@quillmarch.example"},
    {"Dorian Sealwax", "dorian.sealwax@quillmarch.example"},
    {"Edda Marrowstone", "edda.marrowstone@quillmarch.example"},
    {"Fenwick Ashgrove", "fenwick.ashgrove@quillmarch.example"},
    {"Greta Hollowmere", "greta.hollowmere@quillmarch.example"},
    {"Hugo Brasswick", "hugo.brasswick@quillmarch.example"},
    {"Ilse Thornquist", "ilse.thornquist@quillmarch.example"},
    {"Jory Penhallow", "jory.penhallow@quillmarch.example"},
    {"Kestrel Dunmore", "kestrel.dunmore@quillmarch.example"},
    {"Linnea Copperfield", "linnea.copperfield@quillmarch.example"},
    {"Magnus Reedley", "magnus.reedley@quillmarch.example"},
    {"Nell Saltmarsh", "nell.saltmarsh@quillmarch.example"},
    {"Osric Fairweather", "osric.fairweather@quillmarch.example"},
    {"Pippa Larkspur", "pippa.larkspur@quillmarch.example"},
    {"Quentin Mossbank", "quentin.mossbank@quillmarch.example"},
}};

// Pictures of our own atlas, one per user.
std::string avatarOf(int id)
{
    // The number is padded to two digits: 7 gives "social/avatar_07.png" and 12 gives
    // "social/avatar_12.png".
    const std::string number = std::to_string(id);
    return "social/avatar_" + std::string(number.size() < 2 ? "0" : "") + number + ".png";
}

// The local user takes id 1, which is why the friends' ids start at 2.
sFacebookUser builtInLocalUser()
{
    return {sFacebookUser::TYPE_KNOWN, "1", kLocalUser.name, kLocalUser.email, avatarOf(1)};
}

struct sStoredUsers {
    sFacebookUser local = builtInLocalUser();
    std::vector<sFacebookUser> friends;
};

// The users outlive the instances: a second one starts from what the first
// left.
sStoredUsers& stored()
{
    // A function-local static is built on first use, so the store is ready however early it is
    // asked for.
    static sStoredUsers users;
    return users;
}

sFacebookUser readUser(const Engine::iXML& node)
{
    return {sFacebookUser::TYPE_KNOWN, Engine::toUtf8(node.getAttribute("id")),
            Engine::toUtf8(node.getAttribute("name")), Engine::toUtf8(node.getAttribute("email")),
            Engine::toUtf8(node.getAttribute("avatar"))};
}

// Adds to the users passed in and clears nothing itself; the caller must empty the friends first
// or they would be doubled. When the file or its list cannot be found, the users stay as they
// were.
void readUsersFile(sStoredUsers& users)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files || !files->isExist(kUsersFile))
        return;
    // Read apart from the resource cache: the document is this function's
    // and goes with it, however often the users are asked for.
    const Engine::cXML document(kUsersFile);
    Engine::iXML* list = nullptr;
    // The root's "me" attribute holds the name of the child that lists the users. With me="team",
    // for instance, the entries are read from the child "team".
    const std::string listName = Engine::toUtf8(document.getAttribute("me"));
    if (listName.empty() || !document.getChild(listName, list) || !list)
        return;
    const int count = list->getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* node = nullptr;
        std::string tag;
        if (!list->getChildAt(i, node, &tag) || !node)
            continue;
        // In the list, "me" is a tag that marks the local user; an entry with any other tag counts
        // as a friend. If several are tagged "me", the last one wins.
        if (tag == "me")
            users.local = readUser(*node);
        else
            users.friends.push_back(readUser(*node));
    }
}

} // namespace

cFacebookComponentImpl_Dummy::cFacebookComponentImpl_Dummy(iFacebookDelegate* delegate)
    : cFacebookComponentImpl(delegate)
{
    // Filling the store here lets getFriend and getLocalUser give data before any request is made.
    loadUsers();
}

cFacebookComponentImpl_Dummy::~cFacebookComponentImpl_Dummy() = default;

std::unique_ptr<cFacebookComponentImpl> createFacebookComponentImpl_Dummy(iFacebookDelegate* delegate)
{
    return std::make_unique<cFacebookComponentImpl_Dummy>(delegate);
}

// Rebuilds the friends from scratch, so repeated calls do not pile up duplicates. The local user
// is not reset: without a "me" entry in the file, the earlier one stays.
void cFacebookComponentImpl_Dummy::loadUsers()
{
    sStoredUsers& users = stored();
    users.friends.clear();
    readUsersFile(users);
    // The built-in table is used just when the file gave no friends at all; the two sources are
    // never mixed.
    if (!users.friends.empty())
        return;
    for (size_t i = 0; i < kFriends.size(); ++i) {
        // Position 0 becomes id 2 and position 16 becomes id 18, and the avatar number follows the
        // id.
        const int id = int(i) + 2;
        users.friends.emplace_back(sFacebookUser::TYPE_KNOWN, std::to_string(id), kFriends[i].name,
                                   kFriends[i].email, avatarOf(id));
    }
}

// Returns a copy, which stays valid when the list is rebuilt; an index past the end gives a
// default user instead of failing.
sFacebookUser cFacebookComponentImpl_Dummy::getFriend(size_t index)
{
    const std::vector<sFacebookUser>& friends = stored().friends;
    return index < friends.size() ? friends[index] : sFacebookUser();
}

const sFacebookUser& cFacebookComponentImpl_Dummy::getLocalUser() { return stored().local; }

// Puts back the built-in local user and leaves the friends empty until the next loadUsers, so
// getFriend gives default users in between.
void cFacebookComponentImpl_Dummy::resetUsers() { stored() = sStoredUsers(); }

void cFacebookComponentImpl_Dummy::refreshInfo() { Engine::log("cFacebookComponentImpl_Dummy::refreshInfo"); }

void cFacebookComponentImpl_Dummy::load() { Engine::log("cFacebookComponentImpl_Dummy::load"); }

void cFacebookComponentImpl_Dummy::init()
{
    Engine::log("cFacebookComponentImpl_Dummy::init");
    // Initialising again after a login drops the state back to 1, so the user queries are refused
    // until the next login.
    m_state = 1;
}

void cFacebookComponentImpl_Dummy::login(void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::login");
    // The state changes before the delegate is told, so a handler that asks for users from within
    // onLogin is already served.
    m_state = 2;
    delegate()->onLogin(0, m_state, userData);
}

void cFacebookComponentImpl_Dummy::logout(void*, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::logout");
    m_state = 1;
    delegate()->onLogout(0, m_state, nullptr);
}

void cFacebookComponentImpl_Dummy::getUserInfo(const std::string& userId, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::getUserInfo");
    sFacebookUser empty;
    if (m_state != 2) {
        delegate()->onGetUserInfo(1, empty, userData);
        return;
    }
    // Reading again on each query picks up a users file that has changed since the last one.
    loadUsers();
    const sStoredUsers& users = stored();
    // These two ids name the local user whatever id the file gave that record, so they are tested
    // before the friends.
    if (userId == "1" || userId == "me") {
        sFacebookUser answer = users.local;
        delegate()->onGetUserInfo(0, answer, userData);
        return;
    }
    for (const sFacebookUser& user : users.friends) {
        if (user.id == userId) {
            // The delegate gets a copy, so changing it does not alter the store. Returning
            // straight after the callback matters too: a handler that makes another query rebuilds
            // the list, which invalidates this loop's iterators.
            sFacebookUser answer = user;
            delegate()->onGetUserInfo(0, answer, userData);
            return;
        }
    }
    delegate()->onGetUserInfo(1, empty, userData);
}

// The user id is ignored: whoever is asked about, the answer is the whole stored list.
void cFacebookComponentImpl_Dummy::getUserFriends(const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::getUserFriends");
    std::vector<sFacebookUser> answer;
    if (m_state != 2) {
        delegate()->onGetUserFriends(1, answer, userData);
        return;
    }
    loadUsers();
    answer = stored().friends;
    delegate()->onGetUserFriends(0, answer, userData);
}

void cFacebookComponentImpl_Dummy::getUserGameFriends(const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::getUserGameFriends");
    std::vector<sFacebookUser> answer;
    if (m_state != 2) {
        delegate()->onGetUserFriends(1, answer, userData);
        return;
    }
    loadUsers();
    const std::vector<sFacebookUser>& friends = stored().friends;
    // Every fourth friend, beginning with the first, counts as a player. From the built-in 17 that
    // selects positions 0, 4, 8, 12 and 16, which are ids 2, 6, 10, 14 and 18.
    for (size_t i = 0; i < friends.size(); i += 4)
        answer.push_back(friends[i]);
    delegate()->onGetUserFriends(0, answer, userData);
}

void cFacebookComponentImpl_Dummy::getGroupInfo(const sFacebookGroup&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::getGroupInfo");
    // Success is reported with a default group whatever was asked for, and no login is needed.
    sFacebookGroup empty;
    delegate()->onGetGroupInfo(0, empty, userData);
}

void cFacebookComponentImpl_Dummy::isUserLikedGroup(const std::string&, const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::isUserLikedGroup");
    // The answer is a fixed 1 for any user and group, so it does not depend on an earlier
    // doUserLikeGroup.
    delegate()->onIsUserLikedGroup(0, 1, userData);
}

void cFacebookComponentImpl_Dummy::doUserLikeGroup(const std::string&, const std::string&, void*, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::doUserLikeGroup");
}

void cFacebookComponentImpl_Dummy::postFeed(const std::string&, const std::string&, const std::string&,
                                            const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::postFeed");
    delegate()->onPostFeed(0, 1, userData);
}

void cFacebookComponentImpl_Dummy::sendRequest(const std::string& toUserId, const std::string&,
                                               const std::string& data, const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::sendRequest");
    // The request's data and recipient are handed back to the sender's own delegate; nothing
    // leaves the program.
    delegate()->onSendRequest(0, data, toUserId, userData);
}

void cFacebookComponentImpl_Dummy::sendGift(const std::string& toUserId, const std::string&,
                                            const std::string& giftId, const std::string&, void*, int)
{
    delegate()->onSendGift(0, giftId, toUserId, 0);
}

void cFacebookComponentImpl_Dummy::sendRequest(const std::string& toUserId, const std::string&,
                                               const std::string& data, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::sendRequest");
    delegate()->onSendRequest(0, toUserId, data);
}

void cFacebookComponentImpl_Dummy::getUserScore(const std::string&, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::getUserScore");
    // The delegate receives the address of this local, so it must take the value during the
    // callback and not keep the pointer.
    int score = 0;
    delegate()->onGetUserScore(0, &score, userData);
}

// The score is discarded: success is reported, but a later getUserScore still answers 0.
void cFacebookComponentImpl_Dummy::setUserScore(const std::string&, int, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::setUserScore");
    delegate()->onSetUserScore(0, userData);
}

void cFacebookComponentImpl_Dummy::setUserScore(int, void* userData, int)
{
    Engine::log("cFacebookComponentImpl_Dummy::setUserScore");
    // Own scores have their own callback, which lets the delegate tell them from scores set for a
    // named user.
    delegate()->onSetOwnScore(0, userData);
}

void cFacebookComponentImpl_Dummy::unusedOperation(int, int) {}

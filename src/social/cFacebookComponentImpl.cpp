/*
 * Takes over the delegate; the destructor sits where iFacebookDelegate is complete, as unique_ptr
 * needs.
 */
#include "cFacebookComponentImpl.h"

#include "iFacebookDelegate.h"

cFacebookComponentImpl::cFacebookComponentImpl(iFacebookDelegate* delegate) : m_delegate(delegate) {}

cFacebookComponentImpl::~cFacebookComponentImpl() = default;

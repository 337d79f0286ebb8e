#pragma once
// Which TRANS column a payment's amount goes to.

#include "desk/basket/transheader.h"
#include "desk/payment/paymentprompter.h"

namespace rk::payment {

inline void takenBy(basket::TransHeader& h, Method method, money::Currency amount)
{
    switch (method) {
    case Method::Cash: h.cash = amount; break;
    case Method::CreditCard: h.creditCard = amount; break;
    case Method::DebitCard: h.debitCard = amount; break;
    case Method::Other: h.other = amount; break;
    }
}

} // namespace rk::payment

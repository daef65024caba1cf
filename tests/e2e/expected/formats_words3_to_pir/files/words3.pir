>P1;seq_a

CcgTaaTgcCttTccCtaAcaGagTttTtcGaaCtcGtgTtgTcgAgcGacGgaAttAgaTcaGttAaaTggCag
*
>P1;seq_b

CcgTaaTgcCtt---CtaAcaGagTttTtcGaaCtcGtgTtgTcgAgcGacTttAttAgaTcaGttAaaTggCag
*
>P1;seq_c

AtgTaaTgcCttTccCtaAcaGagTttTtcGaaCtcGtgTtgTcgAgcGacGgaAttAga---------------
*

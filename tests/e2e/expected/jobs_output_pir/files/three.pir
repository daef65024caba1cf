>P1;alpha

KLMNPQRST
*
>P1;gamma

KLMNPQ-ST
*
>P1;beta

KLM-PQRST
*

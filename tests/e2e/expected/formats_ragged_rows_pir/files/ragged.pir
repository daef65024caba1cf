>P1;long_row

ACDEFGHIKLMNPQRSTVWY
*
>P1;short_row

ACDEF
*
>P1;middle_row

ACDEFGHIKL
*
